// What a message box shows: the text above the row of buttons, measured from its pixels against the
// text drawn whole in the box's font.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Platform.h"
#include "platform/user/MessageBoxLayout.h"
#include "tests/platform_gdi/GdiFixture.h"

namespace boxlook {

constexpr std::uint32_t Bgr(COLORREF c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline bool HasLatinLetters(const std::string& s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Pixels that differ from the background when the text is drawn unbroken, one paragraph a line,
// in the box's font: what the box must show somewhere.
inline long ReferenceInk(const std::string& text, COLORREF back) {
  long ink = 0;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find('\n', from);
    const std::string line = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    Canvas32 probe(1, 1);
    HGDIOBJ oldFont = SelectObject(probe.dc(), MessageBoxFont());
    RECT r{0, 0, 0, 0};
    DrawTextA(probe.dc(), line.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    SelectObject(probe.dc(), oldFont);
    const int w = r.right + 4, h = r.bottom + 4;
    Canvas32 cv(w, h, back);
    oldFont = SelectObject(cv.dc(), MessageBoxFont());
    SetBkMode(cv.dc(), TRANSPARENT);
    SetTextColor(cv.dc(), GetSysColor(COLOR_BTNTEXT));
    RECT at{2, 2, w - 2, h - 2};
    DrawTextA(cv.dc(), line.c_str(), -1, &at, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(cv.dc(), oldFont);
    ink += w * h - cv.Count(back);
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return ink;
}

struct BoxLook {
  int width = 0, height = 0;
  int buttonTop = -1;  // first row of the button frames
  long ink = 0;        // text pixels above the buttons
  RECT inkBox{1 << 20, 1 << 20, -1, -1};
  int tallestBand = 0;  // rows in the tallest run of rows that hold text
};

// What a box shows in its client area (`at` gives its pixels as 0xRRGGBB): the buttons' frames and
// the text above them.
inline BoxLook InspectBox(const std::function<std::uint32_t(int, int)>& at, int width, int height) {
  BoxLook look;
  look.width = width;
  look.height = height;
  const std::uint32_t face = Bgr(GetSysColor(COLOR_BTNFACE)), shadow = Bgr(GetSysColor(COLOR_BTNSHADOW));
  for (int y = 0; y < look.height && look.buttonTop < 0; ++y) {
    int run = 0;
    for (int x = 0; x < look.width; ++x) {
      run = at(x, y) == shadow ? run + 1 : 0;
      if (run >= 60) {
        look.buttonTop = y;
        break;
      }
    }
  }
  const int bottom = look.buttonTop < 0 ? look.height : look.buttonTop;
  int band = 0;
  for (int y = 0; y < bottom; ++y) {
    bool any = false;
    for (int x = 0; x < look.width; ++x) {
      if (at(x, y) == face) continue;
      any = true;
      ++look.ink;
      look.inkBox = RECT{std::min<LONG>(look.inkBox.left, x), std::min<LONG>(look.inkBox.top, y),
                         std::max<LONG>(look.inkBox.right, x), std::max<LONG>(look.inkBox.bottom, y)};
    }
    band = any ? band + 1 : 0;
    look.tallestBand = std::max(look.tallestBand, band);
  }
  return look;
}

// Every line inside the box and above its buttons, nothing cut, lines apart.
inline void ExpectWholeText(const BoxLook& look, const std::string& text) {
  ASSERT_GE(look.buttonTop, 0) << "no buttons";
  // A word broken at the line's end shifts the anti-aliasing of a few Latin pixels; a cut line
  // or character loses far more.
  const long reference = ReferenceInk(text, GetSysColor(COLOR_BTNFACE));
  EXPECT_NEAR(look.ink, reference, std::max(8L, reference / 200)) << "text cut or missing";
  EXPECT_GE(look.inkBox.left, 6);
  EXPECT_GE(look.inkBox.top, 6);
  EXPECT_LT(look.inkBox.right, look.width - 6);
  EXPECT_LE(look.inkBox.bottom, look.buttonTop - 8) << "the text runs into the buttons";
  TEXTMETRIC tm{};
  Canvas32 probe(1, 1);
  HGDIOBJ old = SelectObject(probe.dc(), MessageBoxFont());
  GetTextMetrics(probe.dc(), &tm);
  SelectObject(probe.dc(), old);
  if (!HasLatinLetters(text)) {
    EXPECT_LT(look.tallestBand, tm.tmHeight) << "lines touch";
  }
}

}  // namespace boxlook
