// What the list takes for hexadecimal numbers, numbers and dates when it sorts, and how one kind
// is chosen for a run of texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/OleDateTime.h"
#include "skin/controls/ListSortKey.h"

namespace {

// The three readers are independent: "10" and "1e3" count as both hex and number, "2.5" and "12%"
// only as numbers, and a date text as neither.
TEST(ListSortKeyTest, TextsAreClassifiedAsTheirStandardReadersTakeThem) {
  struct Case {
    const char* text;
    bool hex, number, date;
  };
  const Case cases[] = {
      {"abc", true, false, false},         {"10", true, true, false},
      {"0x1F", true, true, false},         {"2.5", false, true, false},
      {"12%", false, true, false},         {"12%%", false, false, false},
      {"-3", true, true, false},           {"1e3", true, true, false},
      {"nan", false, false, false},        {"inf", false, true, false},
      {"", false, false, false},           {"x", false, false, false},
      {"2023-01-05", false, false, true},  {"2023/1/5", false, false, true},
      {"2023.1.5", false, false, true},    {"2023年1月5日", false, false, true},
      {"2023-02-29", false, false, false}, {"2023-1/5", false, false, false},
      {"8:05", false, false, true},        {"2023-01-05 23:59:59", false, false, true},
      {"24:00", false, false, false},      {"2023-01-05 x", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Zeroed only so that each output holds a defined value; the test does not check what the
    // readers write into them.
    unsigned long h = 0;
    double n = 0;
    long long d = 0;
    EXPECT_EQ(ListTextIsHex(c.text, &h), c.hex);
    EXPECT_EQ(ListTextIsNumber(c.text, &n), c.number);
    EXPECT_EQ(ListTextIsDate(c.text, &d), c.date);
  }
}

TEST(ListSortKeyTest, OneKindIsChosenForTheWholeRun) {
  struct Case {
    std::vector<std::string> texts;
    ListSortKind kind;
  };
  // A run is Hex when every text reads as hex, even "abc"; one non-hex number makes it Number; a
  // date beside a number, or letters beside decimals, gives Mixed; an empty run gives Hex.
  const Case cases[] = {
      {{"abc", "10", "9"}, ListSortKind::Hex},
      {{"10", "2.5"}, ListSortKind::Number},
      {{"2023-01-05", "2022-12-31"}, ListSortKind::Date},
      {{"2023-01-05", "10"}, ListSortKind::Mixed},
      {{"b", "10", "10.5"}, ListSortKind::Mixed},
      {{}, ListSortKind::Hex},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseListSortKind(c.texts), c.kind) << c.texts.size();
}

TEST(ListSortKeyTest, KeysCompareWithinTheirKind) {
  struct Case {
    const char* a;
    const char* b;
    ListSortKind kind;
    int sign;
  };
  // Under Mixed, numbers sort before dates and dates before other text, and "B" sorts before "a",
  // so plain text is compared case-sensitively.
  const Case cases[] = {
      {"9", "10", ListSortKind::Hex, -1},
      {"abc", "10", ListSortKind::Hex, 1},
      {"2.5", "10", ListSortKind::Number, -1},
      {"12%", "7.5", ListSortKind::Number, 1},
      {"1.0", "1", ListSortKind::Number, 0},
      {"2023-01-05", "2022-12-31", ListSortKind::Date, 1},
      {"2023/1/5", "2023-01-05 00:00", ListSortKind::Date, 0},
      {"10.5", "b", ListSortKind::Mixed, -1},
      {"2022-01-01", "10", ListSortKind::Mixed, 1},
      {"2022-01-01", "a", ListSortKind::Mixed, -1},
      {"B", "a", ListSortKind::Mixed, -1},
  };
  // Each pair is compared both ways and must give opposite signs, so equal keys such as "1.0" and
  // "1" give 0 in both directions.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareListSortKeys(MakeListSortKey(c.a, c.kind), MakeListSortKey(c.b, c.kind), c.kind),
              c.sign);
    EXPECT_EQ(CompareListSortKeys(MakeListSortKey(c.b, c.kind), MakeListSortKey(c.a, c.kind), c.kind),
              -c.sign);
  }
}

TEST(ListSortKeyTest, DateTimesFormatAsTheChineseLocaleWritesThem) {
  struct Case {
    COleDateTime value;
    DWORD flags;
    const char* text;
  };
  // An impossible date such as 2023-02-29 formats as an empty string.
  const Case cases[] = {
      {COleDateTime(2024, 3, 5, 0, 0, 0), 0, "2024/3/5"},
      {COleDateTime(2024, 3, 5, 8, 5, 9), 0, "2024/3/5 8:05:09"},
      {COleDateTime(2024, 3, 5, 8, 5, 9), VAR_DATEVALUEONLY, "2024/3/5"},
      {COleDateTime(2024, 3, 5, 8, 5, 9), VAR_TIMEVALUEONLY, "8:05:09"},
      {COleDateTime(1800, 1, 1, 12, 0, 0), 0, "1800/1/1 12:00:00"},
      {COleDateTime(2023, 2, 29, 0, 0, 0), 0, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.value.Format(c.flags), c.text);
  COleDateTime parsed;
  ASSERT_TRUE(parsed.ParseDateTime("2024年3月5日 8:05"));
  EXPECT_EQ(parsed, COleDateTime(2024, 3, 5, 8, 5, 0));
  EXPECT_TRUE(COleDateTime(1899, 12, 29, 18, 0, 0) < COleDateTime(1899, 12, 30, 0, 0, 0));
  // m_dt counts days from 1899-12-30; before it the whole days go negative while the time of day
  // stays a positive fraction, so 1899-12-29 18:00 is -1.75, not -0.75.
  EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 29, 18, 0, 0).m_dt, -1.75);
  EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 6, 0, 0).m_dt, 2.25);
  EXPECT_FALSE(parsed.ParseDateTime("soon"));
  // A failed parse marks the object invalid even though it held a valid value before.
  EXPECT_EQ(parsed.GetStatus(), COleDateTime::invalid);
}

}  // namespace
