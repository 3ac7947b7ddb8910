#include <gtest/gtest.h>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"

namespace {

std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

TEST(CodePage, ProgramTextRoundTripsThroughUtf8AndUtf16) {
  const std::string gb = "背景音乐 mix.mp3";  // compiled as GB18030 bytes
  EXPECT_EQ(GbToUtf8(gb), U8(u8"背景音乐 mix.mp3"));
  EXPECT_EQ(Utf8ToGb(U8(u8"背景音乐 mix.mp3")), gb);
  EXPECT_EQ(GbToUtf16(gb), std::u16string(u"背景音乐 mix.mp3"));
  EXPECT_EQ(Utf16ToGb(u"背景音乐 mix.mp3"), gb);
  // Characters outside code page 936 survive as four-byte sequences.
  const std::string rare = Utf8ToGb(U8(u8"𠀀é"));
  EXPECT_EQ(GbToUtf8(rare), U8(u8"𠀀é"));
}

TEST(CodePage, BrokenInputBecomesQuestionMarks) {
  EXPECT_EQ(GbToUtf8(std::string("a\xB0", 2)), "a?");
  EXPECT_EQ(Utf8ToGb("a\xC3"), "a?");
}

TEST(CodePage, CharacterLengths) {
  struct Case {
    std::string bytes;
    int length;
  } const cases[] = {
      {"A", 1},
      {"\x80", 1},              // single byte in code page 936
      {"\xB0\xA1", 2},          // a double-byte character
      {"\x81\x5C", 2},          // trail byte that looks like "\"
      {"\x95\x32\x82\x36", 4},  // four-byte form
      {"\xB0", 1},              // lead byte at the end of the text
      {"\xFF"
       "A",
       1},
  };
  for (const Case& c : cases) EXPECT_EQ(MbCharLength(c.bytes.c_str()), c.length) << c.bytes;
  EXPECT_EQ(MbCharLength(""), 0);
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_FALSE(IsDBCSLeadByte('\\'));
  const char text[] = "a\xB0\xA1z";
  EXPECT_EQ(CharNextA(text + 1), text + 3);
  EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
}

TEST(CodePage, WideConversionFollowsThePlatformsSizeRules) {
  const char* gb = "中文";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gb, -1, nullptr, 0), 3);  // with terminator
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gb, 4, nullptr, 0), 2);
  WCHAR wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gb, -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"中文");
  WCHAR tiny[2];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gb, -1, tiny, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  char back[8] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 8, nullptr, nullptr), 5);
  EXPECT_STREQ(back, gb);
  char utf8[16] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, 16, nullptr, nullptr), 7);
  EXPECT_EQ(std::string(utf8), U8(u8"中文"));
  EXPECT_EQ(MultiByteToWideChar(12345, 0, gb, -1, wide, 8), 0);
}

}  // namespace
