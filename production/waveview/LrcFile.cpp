/*
 * Reads the timed-text file beside a track line by line and turns each time tag of a line into one
 * entry, holding the tag's whole seconds and the line's text after its last tag.
 */
#include "production/waveview/LrcFile.h"

#include <cstdio>
#include <cstdlib>

#include "clips/ClipText.h"
#include "platform/base/Path.h"

namespace {

constexpr int kLineBuffer = 1024;
constexpr std::size_t kShortestLine = 10;
constexpr std::size_t kLongestTag = 11;
// Brackets closing a tag count from this position of the rest of the line on.
constexpr std::size_t kTagEndFrom = 3;

// A two-character decimal field, read as the C library reads it (blanks and a sign allowed).
int TwoDigits(const std::string& s, std::size_t at) {
  char field[3] = {};
  for (std::size_t i = 0; i < 2 && at + i < s.size(); ++i) field[i] = s[at + i];
  return std::atoi(field);
}

}  // namespace

std::string LrcPathFor(const char* trackPath) {
  const std::string path = trackPath != nullptr ? trackPath : "";
  const std::size_t dot = path.rfind('.');
  return (dot == std::string::npos ? std::string() : path.substr(0, dot)) + ".lrc";
}

void ParseLrcLine(const char* line, LrcEntry* entries, int* count, int capacity) {
  if (line == nullptr || entries == nullptr || count == nullptr) return;
  std::string s = line;
  for (;;) {
    const std::size_t p = s.find('[');
    if (p == std::string::npos) return;
    // Example: "[00:12][01:05]Hello\n" gives an entry at 12 s, then one at 65 s, both with the
    // text "Hello\n"; each round goes on from the next '[' after the tag.
    const std::size_t q = s.find(']', 2);
    if (s.size() < kShortestLine || q == std::string::npos || q <= p || q - p > kLongestTag) return;
    if (p + 3 >= s.size() || s[p + 3] != ':') return;
    const int minutes = TwoDigits(s, p + 1);
    // Only whole seconds are read: in "[01:23.45]" the fraction is skipped, giving 83.
    const int seconds = TwoDigits(s, p + 4);
    if (minutes + seconds < 0) return;

    const std::string rest = s.substr(p);
    std::string text = rest;
    for (std::size_t close; (close = text.find(']', kTagEndFrom)) != std::string::npos;) text.erase(0, close + 1);
    // Entries beyond capacity are dropped, but the line is still walked.
    if (*count < capacity) {
      LrcEntry& entry = entries[*count];
      entry.seconds = static_cast<float>(minutes * 60 + seconds);
      CopyTextField(entry.text, text.c_str());
      ++*count;
    }
    const std::size_t next = rest.find('[', kTagEndFrom);
    if (next == std::string::npos) return;
    s = rest.substr(next);
  }
}

int ReadLrcEntries(const char* path, LrcEntry* entries, int capacity) {
  FILE* f = PlatformFopen(path, "r");
  if (f == nullptr) return 0;
  int count = 0;
  char line[kLineBuffer];
  while (std::fgets(line, sizeof line, f) != nullptr) ParseLrcLine(line, entries, &count, capacity);
  std::fclose(f);
  return count;
}
