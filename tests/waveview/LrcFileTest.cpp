// Timed text lines and the name of the timed text file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production/waveview/LrcFile.h"

namespace {

struct Entry {
  float seconds;
  std::string text;
  bool operator==(const Entry& o) const { return seconds == o.seconds && text == o.text; }
};

// Parses one line into a fresh table and returns its entries; count starts at 0, so nothing
// carries over from earlier calls.
std::vector<Entry> Parse(const char* line) {
  LrcEntry entries[kMaxLrcEntries];
  int count = 0;
  ParseLrcLine(line, entries, &count, kMaxLrcEntries);
  std::vector<Entry> out;
  for (int i = 0; i < count; ++i) out.push_back({entries[i].seconds, entries[i].text});
  return out;
}

TEST(LrcFileTest, LinesGiveOneEntryPerTimeTag) {
  const struct {
    const char* line;
    std::vector<Entry> entries;
  } cases[] = {
      {"[00:12][00:34]hello\n", {{12, "hello\n"}, {34, "hello\n"}}},
      {"[00:05.50]text\n", {{5, "text\n"}}},
      {"[02:03]two minutes\n", {{123, "two minutes\n"}}},
      {"[1:23]no colon at the fourth place\n", {}},
      {"[00:01]ab", {}},  // shorter than 10 characters
      {"no tags at all, a long line\n", {}},
      {"[00:01:02:03:04:05]too long a tag\n", {}},
      {"[ti:title of the song]\n", {}},
      {"[-1:00]negative time\n", {}},
      {"[ 1:+2]blanks and signs\n", {{62, "blanks and signs\n"}}},
      {"[00:07]a]b and more\n", {{7, "a]b and more\n"}}},
      {"[00:07]abc]rest of it\n", {{7, "rest of it\n"}}},
      {"x[00:09]after text\n", {{9, "after text\n"}}},
      {"[00:09]", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.line), c.entries) << c.line;
}

TEST(LrcFileTest, EntriesStopAt255AndTextsAt254Bytes) {
  const std::string longLine = "[00:01]" + std::string(400, 'x') + "\n";
  const std::vector<Entry> one = Parse(longLine.c_str());
  ASSERT_EQ(one.size(), 1u);
  // Text is capped at 254 bytes, so the newline is cut off as well.
  EXPECT_EQ(one[0].text.size(), 254u);

  LrcEntry entries[kMaxLrcEntries];
  int count = 0;
  std::string many;
  for (int i = 0; i < 100; ++i) many += "[00:01]";
  many += "chorus\n";
  // count carries over between calls, so three calls of 100 tags each would add 300 entries; the
  // table stops at 255, and the last entry kept still gets the text.
  for (int i = 0; i < 3; ++i) ParseLrcLine(many.c_str(), entries, &count, kMaxLrcEntries);
  EXPECT_EQ(count, 255);
  EXPECT_STREQ(entries[254].text, "chorus\n");
}

TEST(LrcFileTest, TheFileLiesBesideTheTrack) {
  const struct {
    const char* track;
    const char* lrc;
  } cases[] = {
      {"C:\\music\\song.mp3", "C:\\music\\song.lrc"},
      {"C:\\music.dir\\song", "C:\\music.lrc"},
      {"/home/u/a.b.mp3", "/home/u/a.b.lrc"},
      {"song", ".lrc"},
      {"", ".lrc"},
  };
  // The extension is replaced after the last dot even when that dot is in a directory name; a
  // track with no dot, or an empty one, yields just ".lrc".
  for (const auto& c : cases) EXPECT_EQ(LrcPathFor(c.track), c.lrc) << c.track;
}

}  // namespace
