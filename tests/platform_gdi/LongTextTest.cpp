// Lines far wider than any drawing surface: a pasted paragraph without a line break, in every way
// text is drawn, Chinese and Latin, in a small and a large font, on a small bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/base/CodePage.h"

namespace {

const std::string kSong = "宋体";

HFONT SongFont(int height) {
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, kSong.c_str());
}

std::string Repeat(const std::string& unit, int n) {
  std::string s;
  s.reserve(unit.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

SIZE Extent(HDC dc, const std::string& s) {
  SIZE size{-1, -1};
  GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
  return size;
}

// The first pixel outside `inside` that is not white, as "(x, y)", or empty.
std::string InkOutside(const Canvas32& cv, int w, int h, const RECT& inside) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
      if (!in && cv.At(x, y) != kWhite) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return {};
}

int InkInside(const Canvas32& cv, const RECT& r) {
  int n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) n += cv.At(static_cast<int>(x), static_cast<int>(y)) != kWhite;
  return n;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

enum class Way { kTextOut, kExtTextOutClipped, kExtTextOutSpaced, kDrawTextCentred, kDrawTextWrapped };

const char* NameOf(Way way) {
  switch (way) {
    case Way::kTextOut:
      return "TextOut";
    case Way::kExtTextOutClipped:
      return "ExtTextOut";
    case Way::kExtTextOutSpaced:
      return "ExtTextOutSpaced";
    case Way::kDrawTextCentred:
      return "DrawText";
    case Way::kDrawTextWrapped:
      return "DrawTextWrapped";
  }
  return "";
}

// A line of `n` times `unit` drawn one way on a small bitmap, its middle in the bitmap's middle.
struct Drawn {
  RECT allowed;   // where its pixels may land: the clip and the way's own rectangle
  int left, top;  // its cell's corner
};

Drawn DrawOneWay(Way way, HDC dc, const std::string& line, int n, SIZE one, SIZE all, const RECT& clip,
                 int top, int bitmapWidth) {
  const RECT clipped{60, 0, 140, 60};  // ExtTextOut's own rectangle
  Drawn d{clip, bitmapWidth / 2 - static_cast<int>(all.cx / 2), top};
  const int len = static_cast<int>(line.size());
  switch (way) {
    case Way::kTextOut:
      EXPECT_TRUE(TextOut(dc, d.left, top, line.c_str(), len));
      break;
    case Way::kExtTextOutClipped:
      EXPECT_TRUE(
          ExtTextOut(dc, d.left, top, ETO_CLIPPED, &clipped, line.c_str(), static_cast<UINT>(len), nullptr));
      d.allowed = Intersect(clip, clipped);
      break;
    case Way::kExtTextOutSpaced: {
      // The caller's advances, a byte each (a metafile's text record): the font's own here.
      std::vector<INT> dx(line.size(), 0);
      for (std::size_t b = 0; b < line.size(); b += line[b] == 'W' ? 1 : 2) dx[b] = one.cx;
      EXPECT_TRUE(ExtTextOut(dc, d.left, top, 0, nullptr, line.c_str(), static_cast<UINT>(len), dx.data()));
      break;
    }
    case Way::kDrawTextCentred: {
      RECT rc{40, top, 160, top + all.cy};
      EXPECT_EQ(DrawText(dc, line.c_str(), len, &rc, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX), all.cy);
      d.allowed = Intersect(clip, rc);
      RECT calc{0, 0, 0, 0};
      DrawText(dc, line.c_str(), len, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
      EXPECT_EQ(calc.right, all.cx);
      break;
    }
    case Way::kDrawTextWrapped: {
      // Chinese breaks between any two characters, into thousands of lines; the Ws stay one word
      // and one line.
      RECT rc{40, top, 160, top + 2 * all.cy};
      const int perLine = 120 / one.cx;
      const int lines = line[0] == 'W' ? 1 : (n + perLine - 1) / perLine;
      EXPECT_EQ(DrawText(dc, line.c_str(), len, &rc, DT_WORDBREAK | DT_NOPREFIX), lines * all.cy);
      d.allowed = Intersect(clip, rc);
      break;
    }
  }
  return d;
}

// Pixels inside `box` where `cv` differs from a short line of `unit`s drawn where the long line
// starting at `left` has them.
int DifferencesFromAShortLine(const Canvas32& cv, HFONT f, const std::string& unit, SIZE one, int left,
                              int top, const RECT& box, int w, int h) {
  Canvas32 ref(w, h);
  SelectObject(ref.dc(), f);
  SetBkMode(ref.dc(), TRANSPARENT);
  SetTextColor(ref.dc(), kBlack);
  const long long skip = (box.left - left) / one.cx - 2;
  const std::string part = Repeat(unit, static_cast<int>((box.right - box.left) / one.cx) + 5);
  TextOut(ref.dc(), static_cast<int>(left + skip * one.cx), top, part.c_str(), static_cast<int>(part.size()));
  int differ = 0;
  for (LONG y = box.top; y < box.bottom; ++y)
    for (LONG x = box.left; x < box.right; ++x)
      differ +=
          cv.At(static_cast<int>(x), static_cast<int>(y)) != ref.At(static_cast<int>(x), static_cast<int>(y));
  SelectObject(ref.dc(), GetStockObject(SYSTEM_FONT));
  return differ;
}

TEST(LongText, DrawsOnlyInsideTheClipAndMeasuresWithoutOverflow) {
  constexpr int kW = 200, kH = 60;
  const RECT clip{30, 10, 170, 50};  // the DC's clip region
  const std::string units[] = {"中", "W"};
  for (int height : {-12, -120}) {
    HFONT f = SongFont(height);
    // A large font's cell stands higher than the bitmap, so that its glyphs cross the clip.
    const int top = height < -20 ? -30 : 20;
    for (const std::string& unit : units) {
      for (int n : {1000, 10000, 100000}) {
        const std::string line = Repeat(unit, n);
        for (Way way :
             {Way::kTextOut, Way::kExtTextOutClipped, Way::kDrawTextCentred, Way::kDrawTextWrapped}) {
          const std::string name = std::string(NameOf(way)) + "-" + std::to_string(n) + "-" +
                                   (unit == "W" ? "W" : "zh") + std::to_string(-height);
          SCOPED_TRACE(name);
          Canvas32 cv(kW, kH);
          SelectObject(cv.dc(), f);
          SetBkMode(cv.dc(), TRANSPARENT);
          SetTextColor(cv.dc(), kBlack);
          IntersectClipRect(cv.dc(), clip.left, clip.top, clip.right, clip.bottom);
          const SIZE one = Extent(cv.dc(), unit), all = Extent(cv.dc(), line);
          ASSERT_GT(one.cx, 0);
          EXPECT_EQ(all.cx, static_cast<long long>(one.cx) * n);
          const Drawn d = DrawOneWay(way, cv.dc(), line, n, one, all, clip, top, kW);
          EXPECT_EQ(InkOutside(cv, kW, kH, d.allowed), "");
          EXPECT_GT(InkInside(cv, d.allowed), (d.allowed.right - d.allowed.left) * 2)
              << "nothing drawn inside";
          // A single line's pixels are those of a short line of the same characters where the
          // long line has them: no piece of it is missing, doubled or moved.
          if (way != Way::kDrawTextWrapped) {
            EXPECT_EQ(DifferencesFromAShortLine(cv, f, unit, one, d.left, top, d.allowed, kW, kH), 0);
          }
          if (n == 10000)
            GdiSaveBitmapPng(cv.bitmap(), ArtifactPath("gdi-long-line-" + name + ".png").c_str());
          SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
        }
      }
    }
    DeleteObject(f);
  }
}

// A line is rendered in pieces of bounded width: across a bitmap wider than one piece, the long
// line's pixels are those of a short line of the same characters, underline included.
TEST(LongText, PiecesJoinWithoutSeams) {
  constexpr int kW = 4600, kH = 30;
  for (BOOL underline : {FALSE, TRUE}) {
    for (int height : {-12, -13}) {
      for (const std::string unit : {"中", "W", "ab中W "}) {
        SCOPED_TRACE(unit + " at " + std::to_string(height) + (underline ? " underlined" : ""));
        HFONT f = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, underline, 0, GB2312_CHARSET, 0, 0, 0, 0,
                             kSong.c_str());
        Canvas32 cv(kW, kH), ref(kW, kH);
        for (Canvas32* c : {&cv, &ref}) {
          SelectObject(c->dc(), f);
          SetBkMode(c->dc(), TRANSPARENT);
          SetTextColor(c->dc(), kBlack);
        }
        const std::string line = Repeat(unit, 3000);
        const SIZE one = Extent(cv.dc(), unit);
        const int left = -701 * one.cx - 5;
        TextOut(cv.dc(), left, 5, line.c_str(), static_cast<int>(line.size()));
        const std::string part = Repeat(unit, kW / one.cx + 4);
        TextOut(ref.dc(), left + 700 * one.cx, 5, part.c_str(), static_cast<int>(part.size()));
        int differ = 0, first = -1;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            if (cv.At(x, y) != ref.At(x, y)) {
              if (first < 0) first = x;
              ++differ;
            }
        EXPECT_EQ(differ, 0) << "first at x " << first;
        EXPECT_GT(cv.Count(kBlack), kW / 4);
        for (Canvas32* c : {&cv, &ref}) SelectObject(c->dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
      }
    }
  }
}

// A turned line (a label's rotated text) of 10,000 characters running through a small bitmap.
TEST(LongText, TurnedLinesDrawOnlyInsideTheClip) {
  constexpr int kW = 120, kH = 120;
  const RECT clip{20, 20, 100, 100};
  for (int tenths : {900, 450, 2700}) {
    SCOPED_TRACE(tenths);
    HFONT f =
        CreateFont(-16, 0, tenths, tenths, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, kSong.c_str());
    Canvas32 cv(kW, kH);
    SelectObject(cv.dc(), f);
    SetBkMode(cv.dc(), TRANSPARENT);
    IntersectClipRect(cv.dc(), clip.left, clip.top, clip.right, clip.bottom);
    const std::string line = Repeat("中", 10000);
    const SIZE all = Extent(cv.dc(), line);
    // The reference point half the line back from the bitmap's middle, against the line's way.
    const double a = tenths / 10.0 * 3.14159265358979 / 180.0;
    const int x = kW / 2 - static_cast<int>(std::lround(all.cx / 2.0 * std::cos(a)));
    const int y = kH / 2 + static_cast<int>(std::lround(all.cx / 2.0 * std::sin(a)));
    TextOut(cv.dc(), x, y, line.c_str(), static_cast<int>(line.size()));
    EXPECT_EQ(InkOutside(cv, kW, kH, clip), "");
    EXPECT_GT(InkInside(cv, clip), 200);
    GdiSaveBitmapPng(cv.bitmap(),
                     ArtifactPath("gdi-long-line-turned-" + std::to_string(tenths) + ".png").c_str());
    SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
}

// Words written right to left are set inside their line's cell like any other.
TEST(LongText, RightToLeftWordsStayInTheirCell) {
  const std::string words[] = {Utf8ToGb(reinterpret_cast<const char*>(u8"שלום עולם")),
                               "ab" + Utf8ToGb(reinterpret_cast<const char*>(u8"שלום")) + "中文"};
  for (const std::string& word : words) {
    Canvas32 cv(200, 30);
    HFONT f = SongFont(-14);
    SelectObject(cv.dc(), f);
    SetBkMode(cv.dc(), TRANSPARENT);
    const SIZE ext = Extent(cv.dc(), word);
    TextOut(cv.dc(), 20, 5, word.c_str(), static_cast<int>(word.size()));
    EXPECT_EQ(InkOutside(cv, 200, 30, RECT{19, 0, 20 + ext.cx + 1, 30}), "") << ext.cx;
    EXPECT_GT(InkInside(cv, RECT{20, 0, 20 + ext.cx / 2, 30}), 10);
    SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
}

// 5,000 "W" in a large font: the advances sum past what an int counts in the text engine's units.
TEST(LongText, WidthOfFiveThousandWideLettersInALargeFont) {
  Canvas32 cv(10, 10);
  for (int height : {-600, -2000}) {
    HFONT f = SongFont(height);
    SelectObject(cv.dc(), f);
    const SIZE one = Extent(cv.dc(), "W");
    const std::string line = Repeat("W", 5000);
    const SIZE all = Extent(cv.dc(), line);
    EXPECT_EQ(all.cx, 5000LL * one.cx) << height;
    int fit = -1;
    std::vector<INT> ends(line.size());
    SIZE ex{};
    ASSERT_TRUE(GetTextExtentExPoint(cv.dc(), line.c_str(), static_cast<int>(line.size()), all.cx, &fit,
                                     ends.data(), &ex));
    EXPECT_EQ(fit, 5000);
    EXPECT_EQ(ends.back(), all.cx);
    EXPECT_EQ(ends[2499], 2500LL * one.cx);
    SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
}

}  // namespace
