#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/base/CString.h"

namespace {

// "x" + a double-byte character whose trail byte is 0x5C ("\") + "y\z".
const std::string kTrailBackslash = std::string("x\x81\x5C") + "y\\z";

TEST(CStringSearch, TrailBytesAreNeverTakenForCharacters) {
  const CString s(kTrailBackslash);
  EXPECT_EQ(s.Find('\\'), 4);
  EXPECT_EQ(s.ReverseFind('\\'), 4);
  EXPECT_EQ(s.Find("\\"), 4);
  EXPECT_EQ(s.Find('\\', 2), 4);  // a start inside a character moves on to the next one
  EXPECT_EQ(s.FindOneOf("\\/"), 4);
  EXPECT_EQ(CString("\x81\x5C").Find('\\'), -1);
  EXPECT_EQ(CString("\x81\x5C").ReverseFind('\\'), -1);

  CString replaced(kTrailBackslash);
  EXPECT_EQ(replaced.Replace('\\', '/'), 1);
  EXPECT_EQ(replaced.str(), std::string("x\x81\x5Cy/z"));
  CString removed(kTrailBackslash);
  EXPECT_EQ(removed.Remove('\\'), 1);
  EXPECT_EQ(removed.str(), std::string("x\x81\x5Cyz"));
  CString trimmed("ab\x81\x5C");
  trimmed.TrimRight('\\');
  EXPECT_EQ(trimmed.str(), std::string("ab\x81\x5C"));
}

TEST(CStringSearch, FindsFromIndexAndReportsMisses) {
  const CString s("abcabc");
  EXPECT_EQ(s.Find('b'), 1);
  EXPECT_EQ(s.Find('b', 2), 4);
  EXPECT_EQ(s.Find("ca"), 2);
  EXPECT_EQ(s.Find("bc", 3), 4);
  EXPECT_EQ(s.Find('q'), -1);
  EXPECT_EQ(s.Find("abc", 10), -1);
  EXPECT_EQ(s.ReverseFind('a'), 3);
  EXPECT_EQ(CString("背景音乐").Find("音乐"), 4);
}

TEST(CStringCase, ChangesAsciiLettersOnly) {
  // 0x61 ("a") and 0x41 ("A") are valid trail bytes.
  CString upper(std::string("x\x81\x61y"));
  upper.MakeUpper();
  EXPECT_EQ(upper.str(), std::string("X\x81\x61Y"));
  CString lower(std::string("X\x81\x41Y"));
  lower.MakeLower();
  EXPECT_EQ(lower.str(), std::string("x\x81\x41y"));
  EXPECT_EQ(CString("Quenzo.INI").CompareNoCase("quenzo.ini"), 0);
  EXPECT_NE(CString(std::string("\x81\x61")).CompareNoCase("\x81\x41"), 0);
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  EXPECT_GT(CString("b").Compare("abc"), 0);
  CString reversed("a中b");
  reversed.MakeReverse();
  EXPECT_EQ(reversed, "b中a");
}

TEST(CStringPieces, MidLeftRightClampLikeTheClassLibrary) {
  const CString s("hello");
  struct Case {
    CString got;
    const char* want;
  } const cases[] = {
      {s.Mid(1), "ello"},   {s.Mid(1, 3), "ell"}, {s.Mid(4, 10), "o"},    {s.Mid(9), ""},
      {s.Mid(-2, 2), "he"}, {s.Left(2), "he"},    {s.Left(0), ""},        {s.Left(99), "hello"},
      {s.Right(3), "llo"},  {s.Right(-1), ""},    {s.Right(99), "hello"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(CString("ab").SpanIncluding("a"), "a");
  EXPECT_EQ(CString("ab,c").SpanExcluding(","), "ab");
}

TEST(CStringEdit, InsertDeleteReplaceTrim) {
  CString s("held");
  EXPECT_EQ(s.Insert(3, 'l'), 5);
  EXPECT_EQ(s.Insert(99, "o!"), 7);
  EXPECT_EQ(s, "helldo!");
  EXPECT_EQ(s.Delete(4), 6);
  EXPECT_EQ(s.Delete(5, 10), 5);
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(s.Replace("l", "LL"), 2);
  EXPECT_EQ(s, "heLLLLo");
  EXPECT_EQ(s.Replace("", "x"), 0);

  CString blanks(" \t 中 文 \r\n");
  blanks.Trim();
  EXPECT_EQ(blanks, "中 文");
  CString marks("**a*b**");
  marks.Trim('*');
  EXPECT_EQ(marks, "a*b");
  CString set("xyabcyx");
  set.TrimLeft("xy");
  EXPECT_EQ(set, "abcyx");
  set.TrimRight("xy");
  EXPECT_EQ(set, "abc");
}

TEST(CStringBuild, FormatConcatenateAndCompare) {
  CString s;
  s.Format("%s%04d年%02d月", "输出/", 2024, 3);
  EXPECT_EQ(s, "输出/2024年03月");
  s.Format("%s-%s", s.GetString(), "x");  // formatting from its own text
  EXPECT_EQ(s, "输出/2024年03月-x");
  s.AppendFormat("%d", 7);
  EXPECT_EQ(s.Right(2), "x7");

  CString a("ab");
  const CString joined = a + "c" + CString("d") + 'e';
  EXPECT_EQ(joined, "abcde");
  EXPECT_EQ("z" + a, "zab");
  a += 'c';
  a += std::string("d");
  EXPECT_EQ(a.GetLength(), 4);
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE("a" != CString("b"));
  std::map<CString, int> ordered{{"b", 2}, {"a", 1}};
  EXPECT_EQ(ordered.begin()->second, 1);

  CString chars("abc");
  EXPECT_EQ(chars[1], 'b');
  EXPECT_EQ(chars[size_t{2}], 'c');
  EXPECT_EQ(chars.GetAt(9), '\0');
  chars.SetAt(0, 'A');
  EXPECT_STREQ(static_cast<const char*>(chars), "Abc");
  EXPECT_TRUE(CString().IsEmpty());
  chars.Empty();
  EXPECT_TRUE(chars.IsEmpty());
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(CString("abcdef", 3), "abc");
  EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer) {
  CString s("keep");
  char* p = s.GetBuffer(32);
  EXPECT_STREQ(p, "keep");
  std::snprintf(p, 33, "%s", "written by C code");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "written by C code");
  p = s.GetBufferSetLength(3);
  p[0] = 'W';
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "Wr");
}

TEST(CStringResources, LoadStringUsesTheInstalledHook) {
  CString s("old");
  SetLoadStringHook(nullptr);
  EXPECT_FALSE(s.LoadString(101));
  EXPECT_EQ(s, "old");
  SetLoadStringHook([](HINSTANCE, UINT id, std::string& text) {
    if (id != 101) return false;
    text = "关于";
    return true;
  });
  EXPECT_TRUE(s.LoadString(101));
  EXPECT_EQ(s, "关于");
  EXPECT_FALSE(s.LoadString(102));
  SetLoadStringHook(nullptr);
}

}  // namespace
