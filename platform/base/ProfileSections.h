// An initialisation file's text read as "[section]" headers and "key=value" entries, in program
// text. Sections and keys match without regard to ASCII case, and the first of a name counts; names
// and values are trimmed of blanks. The headers are found once and followed through the edits, so a
// look-up reads the lines of its own section only, whatever else the file holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ProfileText.h"

class ProfileSections {
 public:
  using Line = ProfileText::Line;
  struct Section {
    std::size_t header = 0;  // its header's line
    std::size_t body = 0;    // the line after the header
    std::size_t end = 0;     // the next header's line, or the end of the text
  };

  explicit ProfileSections(std::string text = {});

  std::optional<Section> Find(std::string_view name) const;
  std::optional<Line> Entry(const Section& section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> Keys(const Section& section) const;

  // An entry line's value without its quotes; none for a line without "=".
  static std::optional<std::string> ValueOf(std::string_view line);
  // The leading decimal (or 0x hex) number of a value, signed, in 32 bits.
  static long long NumberOf(const std::string& value);

  void EraseSection(const Section& section);
  void EraseLine(const Line& line);
  void ReplaceLine(const Line& line, std::string_view text);
  // After the section's last line that is not blank, so blank separators stay below.
  void AddEntry(const Section& section, std::string_view entry);
  // At the end, a blank line before it unless the text ends in one.
  void AddSection(std::string_view name, std::string_view entry);

  // Every line, each followed by lineEnd.
  std::string Joined(const char* lineEnd) const { return text_.Joined(lineEnd); }

 private:
  struct Header {
    std::size_t begin = 0, length = 0;  // its line, line end included
    std::string_view name;              // in the text's own storage, which stays put
  };

  void Erase(std::size_t begin, std::size_t end);
  void Insert(std::size_t at, std::string_view line);

  ProfileText text_;
  std::vector<Header> headers_;  // in the order of the text
};
