// An initialisation file's text read as "[section]" headers and "key=value" entries, in program
// text. Sections and keys match without regard to ASCII case, and the first of a name counts; names
// and values are trimmed of blanks. Nothing is kept per header or per line: a section is found by
// reading the headers from the top, and the sections found are remembered and followed through the
// edits, so that many calls on one section read the headers once, however many the file holds.
// One thread at a time, reads too.
#pragma once

#include <cstddef>
#include <functional>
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
  // Called with each name in turn until it returns false.
  using NameVisit = std::function<bool(std::string_view name)>;

  explicit ProfileSections(std::string text = {});

  std::optional<Section> Find(std::string_view name) const;
  std::optional<Line> Entry(const Section& section, std::string_view key) const;
  // Every header's name, in the order of the text.
  void ForEachSectionName(const NameVisit& visit) const;
  void ForEachKey(const Section& section, const NameVisit& visit) const;

  // An entry line's value without its quotes, in the line; none for a line without "=".
  static std::optional<std::string_view> ValueOf(std::string_view line);
  // The leading decimal (or 0x hex) number of a value, signed, in 32 bits.
  static long long NumberOf(std::string_view value);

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
  // A name looked up, and its section as the text stands (none: the text has no such section).
  struct Found {
    std::string name;
    std::optional<Section> section;
  };

  void Remember(std::string_view name, const std::optional<Section>& section) const;
  void Erase(std::size_t begin, std::size_t end);
  void Insert(std::size_t at, std::string_view line);

  ProfileText text_;
  mutable std::vector<Found> found_;  // the latest few, oldest first
};
