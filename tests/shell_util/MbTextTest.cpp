/*
 * Tests the double-byte text helpers: stepping through characters, writing them high byte first,
 * trimming blanks and splitting at delimiters. Each case feeds lead bytes, lone high bytes,
 * terminators and null pointers, and checks both the returned value and where the pointer ends up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/MbText.h"

namespace {

TEST(MbText, StepsOverDoubleByteCharacters) {
  const char text[] = "\xB0\xA1\x41";
  const char* p = text;
  // A lead and trail byte combine as lead * 256 + trail: 0xB0, 0xA1 gives 0xB0A1, and peeking
  // leaves p where it was.
  EXPECT_EQ(MbPeekChar(&p), 0xB0A1u);
  EXPECT_EQ(p, text);
  EXPECT_EQ(MbNextChar(&p), 0xB0A1u);
  EXPECT_EQ(MbNextChar(&p), 0x41u);
  EXPECT_EQ(MbNextChar(&p), 0u);
  EXPECT_EQ(p, text + 3);  // stays at the terminator

  // 0x80 is a character of its own; a lead byte before the terminator never swallows it.
  const char edge[] = "\x80\xB0";
  p = edge;
  // 0x80 counts as a single-byte character here, not as a lead byte.
  EXPECT_EQ(MbNextChar(&p), 0x80u);
  // 0xB0 sits right before the terminator, so it comes back alone and p moves one byte, to edge +
  // 2.
  EXPECT_EQ(MbNextChar(&p), 0xB0u);
  EXPECT_EQ(p, edge + 2);
  EXPECT_EQ(MbNextChar(&p), 0u);

  EXPECT_EQ(MbNextChar(nullptr), 0u);
  const char* none = nullptr;
  EXPECT_EQ(MbNextChar(&none), 0u);
  EXPECT_EQ(MbPeekChar(nullptr), 0u);
}

TEST(MbText, PutAndAppendWriteHighByteFirst) {
  char buffer[8] = {};
  char* out = buffer;
  EXPECT_EQ(MbPutChar(&out, 0xB0A1), 2);
  // The return value is the number of bytes written: 2 for a double-byte character, 1 for 'z'.
  EXPECT_EQ(MbPutChar(&out, 'z'), 1);
  EXPECT_EQ(out, buffer + 3);
  EXPECT_EQ(std::string(buffer), "\xB0\xA1z");
  EXPECT_EQ(MbPutChar(nullptr, 'a'), 0);

  char text[16] = "\xB0\xA1z";
  EXPECT_EQ(MbAppendChar(text, 0xC4E3), 3);  // two characters before it
  EXPECT_EQ(std::string(text), "\xB0\xA1z\xC4\xE3");
  EXPECT_EQ(MbAppendChar(nullptr, 'a'), 0);
}

TEST(MbText, TrimCopyRemovesBlanksTabsAndLineFeedsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"  abc \t\n", "abc"}, {"\t\n ", ""}, {"", ""}, {"a b", "a b"}, {"x\r", "x\r"}, {"\r x", "\r x"},
  };
  for (const Case& c : cases) {
    char dst[32];
    StrTrimCopy(c.in, dst);
    EXPECT_STREQ(dst, c.out) << c.in;
    char same[32];
    std::strcpy(same, c.in);
    // Source and destination may be the same buffer.
    StrTrimCopy(same, same);
    EXPECT_STREQ(same, c.out) << c.in;
  }
}

TEST(MbText, NextTokenSplitsAtDelimiters) {
  char token[64];
  const char* src = "abc def";
  const char* next = StrNextToken(src, token);
  EXPECT_STREQ(token, "abc");
  // The returned pointer skips the delimiter: in "abc def" it lands on 'd', at src + 4.
  EXPECT_EQ(next, src + 4);

  const char* lead = " abc";
  // A leading delimiter gives an empty token and steps past that delimiter only.
  EXPECT_EQ(StrNextToken(lead, token), lead + 1);
  EXPECT_STREQ(token, "");

  const char* empty = "";
  EXPECT_EQ(StrNextToken(empty, token), empty);
  EXPECT_STREQ(token, "");

  // Consecutive delimiters give empty tokens; blanks around a token are trimmed.
  const char* colours = "12, 34,,56\r\n";
  const char* p = StrNextToken(colours, token, ",");
  EXPECT_STREQ(token, "12");
  p = StrNextToken(p, token, ",");
  EXPECT_STREQ(token, "34");
  p = StrNextToken(p, token, ",");
  EXPECT_STREQ(token, "");
  p = StrNextToken(p, token, ",");
  EXPECT_STREQ(token, "56\r");  // carriage returns are kept
  EXPECT_EQ(*p, '\0');

  // A double-byte character is copied whole.
  const char* chinese = "\xD6\xD0\xCE\xC4 x";
  // Four bytes of two characters plus the blank give chinese + 5.
  EXPECT_EQ(StrNextToken(chinese, token), chinese + 5);
  EXPECT_STREQ(token, "\xD6\xD0\xCE\xC4");

  EXPECT_EQ(StrNextToken(nullptr, token), nullptr);
}

}  // namespace
