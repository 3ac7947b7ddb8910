// The text helpers every clip adder shares.
#include <gtest/gtest.h>

#include <cstring>

#include "clips/ClipText.h"

namespace {

TEST(ClipTextTest, TrimTrailingBlanksKeepsEverythingBeforeThem) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Title of twenty char          ", "Title of twenty char"},  // 20 characters and 10 blanks
      {"ThirtyCharacterTitleFillsField", "ThirtyCharacterTitleFillsField"},
      {"  lead kept  ", "  lead kept"},
      {"tab\t ", "tab\t"},
      {"   ", ""},
      {"", ""},
      {"歌曲 ", "歌曲"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimTrailingBlanks(c.in), c.out) << '"' << c.in << '"';
  EXPECT_EQ(TrimTrailingBlanks(nullptr), "");
}

TEST(ClipTextTest, FileNameFromPathCutsAtEitherSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\music\\a.mp3", "a.mp3"},
      {"music/b.wav", "b.wav"},
      {"c.mp3", "c.mp3"},
      {"/home/u/music\\mixed/d.mp3", "d.mp3"},
      {"C:\\a/b\\e.mp3", "e.mp3"},
      {"folder/", ""},
      // The trail byte 0x5C of a double-byte character is no separator.
      {"dir/\x81\x5C.mp3", "\x81\x5C.mp3"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FileNameFromPath(c.path), c.name) << c.path;
}

TEST(ClipTextTest, CopyTextFieldCutsAtACharacterBoundary) {
  char field[6];
  EXPECT_TRUE(CopyTextField(field, "abcde"));
  EXPECT_STREQ(field, "abcde");
  EXPECT_FALSE(CopyTextField(field, "abcdef"));
  EXPECT_STREQ(field, "abcde");
  // "ab" then two double-byte characters: the second one would lose its trail byte.
  EXPECT_FALSE(CopyTextField(field, "ab\xb8\xe8\xc7\xfa"));
  EXPECT_STREQ(field, "ab\xb8\xe8");
  EXPECT_TRUE(CopyTextField(field, nullptr));
  EXPECT_STREQ(field, "");
}

}  // namespace
