// ExtTextOut with the caller's advances: each character lands where the advances put it, a
// double-byte character moving on by both its bytes' values; without advances, the character
// extra moves each character on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiFixture.h"

namespace {

// The columns that hold ink, as runs [from, to).
std::vector<std::pair<int, int>> InkColumns(const Canvas32& cv, int w, int h) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < w; ++x) {
    bool ink = false;
    for (int y = 0; y < h && !ink; ++y) ink = cv.At(x, y) != RGB(255, 255, 255);
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x) {
      runs.back().second = x + 1;
    } else {
      runs.push_back({x, x + 1});
    }
  }
  return runs;
}

TEST(TextSpacing, CharactersStandWhereTheAdvancesPutThem) {
  const struct {
    const char* name;
    std::string text;
    std::vector<INT> dx;
    int secondFrom;  // where the second character's ink may start at the earliest
  } cases[] = {
      {"two letters 60 apart", "II", {60, 10}, 60},
      {"a double-byte character's two advances add up", "\xD6\xD0I", {30, 30, 10}, 60},  // 中 then I
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas32 cv(120, 30);
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(cv.dc(), font);
    SetBkMode(cv.dc(), TRANSPARENT);
    SetTextColor(cv.dc(), RGB(0, 0, 0));
    ASSERT_TRUE(ExtTextOut(cv.dc(), 5, 2, 0, nullptr, c.text.data(), static_cast<UINT>(c.text.size()), c.dx.data()));
    const auto runs = InkColumns(cv, 120, 30);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_LT(runs.front().first, 5 + 20) << "the first character at the start";
    EXPECT_GE(runs.back().first, 5 + c.secondFrom - 2) << "the last character where the advances put it";
    SelectObject(cv.dc(), old);
    DeleteObject(font);
  }
}

TEST(TextSpacing, CharacterExtraMovesEachCharacterOn) {
  Canvas32 cv(120, 30);
  HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(cv.dc(), font);
  SetBkMode(cv.dc(), TRANSPARENT);
  SetTextColor(cv.dc(), RGB(0, 0, 0));
  SIZE plain{};
  ASSERT_TRUE(GetTextExtentPoint32(cv.dc(), "II", 2, &plain));
  SetTextCharacterExtra(cv.dc(), 50);
  ASSERT_TRUE(TextOut(cv.dc(), 5, 2, "II", 2));
  const auto runs = InkColumns(cv, 120, 30);
  ASSERT_EQ(runs.size(), 2u) << "two characters apart";
  EXPECT_LT(runs.front().first, 5 + plain.cx / 2);
  EXPECT_GE(runs.back().first, 5 + 50) << "the second character after the first's advance and the extra";
  SIZE spaced{};
  ASSERT_TRUE(GetTextExtentPoint32(cv.dc(), "II", 2, &spaced));
  EXPECT_EQ(spaced.cx, plain.cx + 2 * 50) << "measured as drawn";
  SelectObject(cv.dc(), old);
  DeleteObject(font);
}

}  // namespace
