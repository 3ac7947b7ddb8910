// The text of an initialisation file, kept as it was read and edited a whole line at a time. An
// edit lays a piece of new text between pieces of the old, so it costs what it changes, not the
// size of the file; a look-up reads the lines where they lie and copies none. Offsets count bytes
// of the text as it stands after the edits so far.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfileText {
 public:
  struct Line {
    std::size_t begin = 0;  // its first byte
    std::size_t next = 0;   // the first byte of the line after it
    std::string_view text;  // without its line end ("\n" or "\r\n")
  };

  // A last line without its end is given one.
  explicit ProfileText(std::string text = {});

  // Calls visit(line) for each line from the one beginning at `from` until visit returns false.
  template <class Visit>
  void ForEachLine(std::size_t from, Visit visit) const;
  // The same for the lines before `to` that hold `bytes` (beginning with them when `leading`, after
  // blanks), found without reading the others line by line.
  template <class Visit>
  void ForEachLineWith(std::size_t from, std::size_t to, std::string_view bytes, Visit visit,
                       bool leading = false) const;
  // The line that ends where the line beginning at `at` begins (at the end: Size()).
  std::optional<Line> LineBefore(std::size_t at) const;
  std::size_t Size() const;

  // Takes out the lines from the one beginning at `begin` to the one beginning at `end`.
  void Erase(std::size_t begin, std::size_t end);
  // Puts a line before the line beginning at `at` (at the end: Size()).
  void Insert(std::size_t at, std::string_view line);

  // Every line, each followed by lineEnd.
  std::string Joined(const char* lineEnd) const;

 private:
  // The index of the piece that begins at `at`, splitting the piece that holds it.
  std::size_t Split(std::size_t at);

  // Heap strings, so that the pieces' views outlive moves of the text.
  std::vector<std::unique_ptr<const std::string>> store_;
  // Each piece holds whole lines, each ended by '\n'.
  std::vector<std::string_view> pieces_;
};

template <class Visit>
void ProfileText::ForEachLine(std::size_t from, Visit visit) const {
  std::size_t start = 0;
  for (std::string_view piece : pieces_) {
    if (from >= start + piece.size()) {
      start += piece.size();
      continue;
    }
    for (std::size_t at = from > start ? from - start : 0; at < piece.size();) {
      const auto* end = static_cast<const char*>(std::memchr(piece.data() + at, '\n', piece.size() - at));
      const std::size_t stop = static_cast<std::size_t>(end - piece.data());
      std::string_view text = piece.substr(at, stop - at);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (!visit(Line{start + at, start + stop + 1, text})) return;
      at = stop + 1;
    }
    start += piece.size();
  }
}

template <class Visit>
void ProfileText::ForEachLineWith(std::size_t from, std::size_t to, std::string_view bytes, Visit visit,
                                  bool leading) const {
  std::size_t start = 0;
  for (std::string_view piece : pieces_) {
    if (start >= to) return;
    // Lines end inside the piece: a match found before `to` lies in a line that begins before it.
    const std::size_t stopAt = to - start < piece.size() ? to - start : piece.size();
    for (std::size_t at = from > start ? from - start : 0; at < stopAt;) {
      // One byte is looked for by memchr: the sanitizers check what memmem is given to its end, which
      // for a file of many short lines with that byte would read the rest of the text at every line.
      const void* found = bytes.size() == 1
                              ? std::memchr(piece.data() + at, bytes[0], stopAt - at)
                              : ::memmem(piece.data() + at, stopAt - at, bytes.data(), bytes.size());
      if (found == nullptr) break;
      const std::size_t hit = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
      const void* before = hit > at ? ::memrchr(piece.data() + at, '\n', hit - at) : nullptr;
      const std::size_t begin =
          before != nullptr ? static_cast<std::size_t>(static_cast<const char*>(before) - piece.data()) + 1
                            : at;
      const auto* end = static_cast<const char*>(std::memchr(piece.data() + hit, '\n', piece.size() - hit));
      const std::size_t stop = static_cast<std::size_t>(end - piece.data());
      std::size_t blanks = begin;
      while (blanks < hit && (piece[blanks] == ' ' || piece[blanks] == '\t' || piece[blanks] == '\r'))
        ++blanks;
      if (leading && blanks < hit) {
        at = stop + 1;
        continue;
      }
      std::string_view text = piece.substr(begin, stop - begin);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (!visit(Line{start + begin, start + stop + 1, text})) return;
      at = stop + 1;
    }
    start += piece.size();
  }
}
