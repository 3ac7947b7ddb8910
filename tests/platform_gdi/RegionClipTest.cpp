// Regions made of many rectangles as sets of pixels: combined in every mode, held in their one list,
// used as a clip of many bands by fills, and bounding a flood fill, each checked pixel by pixel
// against the rectangles they were made from.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "GdiFixture.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int kSide = 48;

std::vector<RECT> RandomRects(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> at(-4, kSide + 4), size(1, 20);
  std::vector<RECT> rects;
  for (int i = 0; i < count; ++i) {
    const int x = at(random), y = at(random);
    rects.push_back({x, y, x + size(random), y + size(random)});
  }
  return rects;
}

bool In(const std::vector<RECT>& rects, int x, int y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

HRGN RegionOf(const std::vector<RECT>& rects) {
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, {0, 0, 0, 0}};
  std::memcpy(data.data(), &header, sizeof header);
  if (!rects.empty()) std::memcpy(data.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

bool Keeps(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    default: return a && !b;
  }
}

TEST(RegionClip, CombinationsOfManyRectanglesHoldTheirPixels) {
  std::mt19937 random(41);
  for (int round = 0; round < 60; ++round) {
    const std::vector<RECT> a = RandomRects(random, 1 + round % 17), b = RandomRects(random, 1 + round % 11);
    HRGN ra = RegionOf(a), rb = RegionOf(b);
    for (const int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      HRGN out = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(out, ra, rb, mode);
      int wrong = 0;
      for (int y = -6; y < kSide + 26; ++y)
        for (int x = -6; x < kSide + 26; ++x) wrong += (PtInRegion(out, x, y) != FALSE) != Keeps(mode, In(a, x, y), In(b, x, y));
      EXPECT_EQ(wrong, 0) << "round " << round << " mode " << mode;
      // The same set made another way has the same list.
      std::vector<RECT> pixels;
      for (int y = -6; y < kSide + 26; ++y)
        for (int x = -6; x < kSide + 26; ++x)
          if (Keeps(mode, In(a, x, y), In(b, x, y))) pixels.push_back({x, y, x + 1, y + 1});
      HRGN again = RegionOf(pixels);
      EXPECT_TRUE(EqualRgn(out, again)) << "round " << round << " mode " << mode;
      DeleteObject(again);
      DeleteObject(out);
    }
    DeleteObject(ra);
    DeleteObject(rb);
  }
}

// A clip of many bands and many pieces a band: a fill paints exactly the clip's pixels, and a flood
// fill from inside it reaches every pixel joined to the start within the clip, whatever lies between
// its pieces outside it.
TEST(RegionClip, FillsAndFloodFillsKeepToAClipOfManyBands) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    const std::vector<RECT> clip = RandomRects(random, 30);
    Canvas32 c(kSide, kSide);
    HRGN region = RegionOf(clip);
    SelectClipRgn(c.dc(), region);
    const RECT all{0, 0, kSide, kSide};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(c.dc(), &all, red);
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) wrong += (c.At(x, y) == RGB(255, 0, 0)) != In(clip, x, y);
    EXPECT_EQ(wrong, 0) << "round " << round;
    // The flood fill from the clip's first pixel over the red: the pixels joined to it side by side
    // within the clip, found here by a plain walk.
    c.Fill(RGB(255, 0, 0));
    int sx = -1, sy = -1;
    for (int y = 0; y < kSide && sx < 0; ++y)
      for (int x = 0; x < kSide && sx < 0; ++x)
        if (In(clip, x, y)) sx = x, sy = y;
    ASSERT_GE(sx, 0);
    std::vector<char> joined(kSide * kSide, 0);
    std::vector<POINT> stack{{sx, sy}};
    while (!stack.empty()) {
      const POINT p = stack.back();
      stack.pop_back();
      if (p.x < 0 || p.y < 0 || p.x >= kSide || p.y >= kSide || joined[p.y * kSide + p.x] || !In(clip, p.x, p.y))
        continue;
      joined[p.y * kSide + p.x] = 1;
      stack.insert(stack.end(), {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}});
    }
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(c.dc(), blue);
    EXPECT_TRUE(ExtFloodFill(c.dc(), sx, sy, RGB(255, 0, 0), FLOODFILLSURFACE));
    wrong = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) wrong += (c.At(x, y) == RGB(0, 0, 255)) != (joined[y * kSide + x] != 0);
    EXPECT_EQ(wrong, 0) << "round " << round;
    SelectObject(c.dc(), old);
    SelectClipRgn(c.dc(), nullptr);
    DeleteObject(blue);
    DeleteObject(red);
    DeleteObject(region);
  }
}

}  // namespace
