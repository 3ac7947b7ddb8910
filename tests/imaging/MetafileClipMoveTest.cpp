// Clips that the player keeps and moves instead of making them again: a region object selected from
// one window origin after another, and a clip moved by offset records. Each file is played beside a
// twin that makes the same clip once where it ends up, and the two pictures must be the same pixel for
// pixel, on a target of the picture's size and on a larger target that places the picture inside its
// own clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MetafileCases.h"

namespace {

using namespace metafile_cases;

constexpr int kSide = 100;

// The picture's pixels: alone on a target of its size, or `placed` 30 right and 20 down on a larger
// target clipped to (5, 5, 150, 140), where the records' clip is seen beyond the picture as well. With
// a `name`, the picture and the file go to test-artifacts/ (the files seed the metafile fuzz targets).
std::vector<COLORREF> Pixels(const Bytes& bytes, bool placed, const std::string& name = {}) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  EXPECT_NE(picture, nullptr);
  const int side = placed ? 160 : kSide;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(side, side, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, side, side};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (placed) {
    IntersectClipRect(dc, 5, 5, 150, 140);
    SetViewportOrgEx(dc, 30, 20, nullptr);
  }
  if (picture) picture->Play(dc, kSide, kSide);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  if (!name.empty()) {
    std::string file = "metafile-clip-move-" + name;
    file.erase(std::remove(file.begin(), file.end(), ','), file.end());
    std::replace(file.begin(), file.end(), ' ', '-');
    EXPECT_TRUE(GdiSaveBitmapPng(bitmap, (ArtifactDir() + "/" + file + ".png").c_str()));
    const bool enhanced = bytes.size() > 44 && std::string(bytes.begin() + 40, bytes.begin() + 44) == " EMF";
    std::ofstream(ArtifactDir() + "/" + file + (enhanced ? ".emf" : ".wmf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

struct Twins {
  const char* name;
  Bytes moved, made;
  COLORREF ink;  // a colour the picture must show
  // Colours the clip keeps out of boxes of the picture alone.
  std::vector<std::pair<RECT, COLORREF>> absent = {};
};

void ExpectSame(const Twins& t) {
  SCOPED_TRACE(t.name);
  for (const bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "placed on a larger target" : "alone");
    const std::vector<COLORREF> moved = Pixels(t.moved, placed, placed ? t.name : ""),
                                made = Pixels(t.made, placed);
    const int side = placed ? 160 : kSide;
    int inked = 0, wrong = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      inked += made[i] == t.ink;
      if (moved[i] != made[i] && wrong++ < 5)
        ADD_FAILURE() << "at " << i % side << "," << i / side << ": " << std::hex << moved[i] << " for "
                      << made[i];
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, 0);
    if (placed) continue;
    for (const auto& [b, colour] : t.absent)
      for (LONG y = b.top; y < b.bottom; ++y)
        for (LONG x = b.left; x < b.right; ++x) EXPECT_NE(made[y * kSide + x], colour) << x << "," << y;
  }
}

// --- region objects selected from window origins ---

struct Scan {
  int top, bottom;
  std::vector<std::pair<int, int>> spans;
};

// A region object of the scans given (rows top to bottom).
Fields WmfScans(const std::vector<Scan>& scans) {
  int words = 11, left = 0x7FFF, right = -0x7FFF;
  for (const Scan& s : scans) {
    words += 4 + 2 * static_cast<int>(s.spans.size());
    left = std::min(left, s.spans.front().first);
    right = std::max(right, s.spans.back().second);
  }
  Fields f;
  f.U16(0)
      .U16(6)
      .U32(0)
      .U16(static_cast<std::uint32_t>(2 * words))
      .U16(static_cast<std::uint32_t>(scans.size()));
  f.U16(8).U16(static_cast<std::uint32_t>(left)).U16(static_cast<std::uint32_t>(scans.front().top));
  f.U16(static_cast<std::uint32_t>(right)).U16(static_cast<std::uint32_t>(scans.back().bottom));
  for (const Scan& s : scans) {
    const auto count = static_cast<std::uint32_t>(2 * s.spans.size());
    f.U16(count).U16(static_cast<std::uint32_t>(s.top)).U16(static_cast<std::uint32_t>(s.bottom));
    for (const auto& [l, r] : s.spans)
      f.U16(static_cast<std::uint32_t>(l)).U16(static_cast<std::uint32_t>(r));
    f.U16(count);
  }
  return f;
}

// Overlapping scans, a hole and a region cut by the picture's edges.
const std::vector<Scan> kScans = {{10, 30, {{10, 25}, {40, 60}}},
                                  {20, 45, {{15, 35}, {50, 55}}},
                                  {45, 46, {{-5, 90}}},
                                  {50, 80, {{30, 105}}}};
// Scans reaching far past the window the clip is kept over.
const std::vector<Scan> kWideScans = {{-300, 20, {{-400, -380}, {20, 30}}},
                                      {30, 400, {{-10, 20}, {60, 500}}}};

// The region object selected from the window origins in turn, each clip but the last drawn through in
// white (which the white target does not show), then a red fill through the last from origin (0, 0).
// The picture is `ext` logical units a side.
Bytes WmfFromOrigins(const std::vector<Scan>& scans, int ext, const std::vector<POINT>& origins) {
  WmfWriter w;
  w.Objects(4).Record(0x020B, {0, 0}).Record(0x020C, {kSide, kSide}).Record(0x020C, {ext, ext});
  w.Raw(0x06FF, WmfScans(scans).Get());
  WmfBrush(w, kWhite, 1);
  WmfPen(w, PS_NULL, 0, 0, 2);
  for (std::size_t i = 0; i < origins.size(); ++i) {
    w.Record(0x020B, {origins[i].y, origins[i].x}).Record(0x012C, {0});
    if (i + 1 < origins.size()) w.Record(0x041B, {2 * ext, 2 * ext, -ext, -ext});
  }
  w.Record(0x020B, {0, 0});
  WmfBrush(w, kRed, 3);
  w.Record(0x041B, {2 * ext, 2 * ext, -ext, -ext});
  return w.Finish(false);
}

TEST(MetafileClipMoveTest, ARegionSelectedFromOneOriginAfterAnotherClipsAsIfMadeAtTheLast) {
  const struct {
    const char* name;
    const std::vector<Scan>& scans;
    int ext;
    std::vector<POINT> origins;
  } cases[] = {
      {"moved right and down", kScans, kSide, {{0, 0}, {-13, -7}}},
      {"moved left and up, partly off the picture", kScans, kSide, {{0, 0}, {-40, -30}, {25, 33}}},
      {"from beyond the picture back into it", kScans, kSide, {{-150, -20}, {130, 0}, {-5, -2}}},
      {"round the origins and back to the first", kScans, kSide, {{-3, -4}, {-9, -2}, {7, 1}, {-3, -4}}},
      {"a region reaching past its window", kWideScans, kSide, {{0, 0}, {-20, -10}, {15, 5}}},
      {"two pixels a unit", kScans, kSide / 2, {{0, 0}, {-5, -3}, {4, 2}}},
      {"half a pixel a unit, halves and wholes", kScans, 2 * kSide, {{0, 0}, {-3, -5}, {-4, -6}, {5, 3}}},
      {"a pixel and a fraction a unit", kScans, 37, {{0, 0}, {-37, 0}, {-1, -2}, {11, 3}}},
  };
  for (const auto& c : cases) {
    ExpectSame({c.name, WmfFromOrigins(c.scans, c.ext, c.origins),
                WmfFromOrigins(c.scans, c.ext, {c.origins.back()}), kRed});
  }
}

// --- clips moved by offset records ---

Fields ClipRecord(const std::vector<RECT>& rects) {
  const Fields region = Region(rects);
  return Fields().U32(static_cast<std::uint32_t>(region.Size())).U32(RGN_COPY).Raw(region.Get());
}

EmfWriter& Offset(EmfWriter& e, int dx, int dy) {
  return e.Record(26, {static_cast<std::uint32_t>(dx), static_cast<std::uint32_t>(dy)});
}

// A fill over all of the picture and some way beyond it, in the colour given.
EmfWriter& FillAll(EmfWriter& e, std::uint32_t slot, COLORREF colour) {
  Brush(e, slot, colour).Record(37, {kNullPen});
  return Box(e, 43, -40, -30, kSide + 40, kSide + 30);
}

const std::vector<RECT> kComb = {{10, 10, 80, 20}, {10, 20, 20, 70}, {40, 20, 50, 70}, {70, 20, 80, 90}};

std::vector<RECT> Moved(std::vector<RECT> rects, int dx, int dy) {
  for (RECT& r : rects) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return rects;
}

// The clip moved back and forth, by offsets that sum to (7, 5).
Bytes OffsetsBackAndForth() {
  EmfWriter e;
  e.Raw(75, ClipRecord(kComb));
  for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 1}, {-1, 0}, {3, 2}, {-2, -1}, {6, 3}})
    Offset(e, dx, dy);
  return FillAll(e, 1, kRed).Handles(2).Finish(kFrame100, kFrame100);
}

Bytes ClipAt(const std::vector<RECT>& rects) {
  EmfWriter e;
  e.Raw(75, ClipRecord(rects));
  return FillAll(e, 1, kRed).Handles(2).Finish(kFrame100, kFrame100);
}

// Moved 70 left, past the left edge of the window the clip is kept over (100 left of the picture),
// then 130 right: what went past the edge stays cut away.
Bytes OffsetsPastTheWindow() {
  EmfWriter e;
  e.Raw(75, ClipRecord({{-40, 20, -10, 50}, {-40, 60, 0, 70}}));
  Offset(e, -70, 0);
  Offset(e, 130, 5);
  return FillAll(e, 1, kRed).Handles(2).Finish(kFrame100, kFrame100);
}

// A red fill through the clip moved once, a blue one through the clip moved again.
Bytes FillsBetweenOffsets(bool moved) {
  EmfWriter e;
  e.Raw(75, ClipRecord(moved ? kComb : Moved(kComb, 5, 3)));
  if (moved) Offset(e, 5, 3);
  FillAll(e, 1, kRed);
  if (moved) {
    Offset(e, -9, 8);
  } else {
    e.Raw(75, ClipRecord(Moved(kComb, -4, 11)));
  }
  return FillAll(e, 2, kBlue).Handles(3).Finish(kFrame100, kFrame100);
}

// The clip moved inside a save and drawn through in red, then restored and drawn through in blue.
Bytes OffsetInsideASave(bool moved) {
  EmfWriter e;
  if (moved) {
    e.Raw(75, ClipRecord(kComb)).Record(33, {});
    Offset(e, 12, -6);
    FillAll(e, 1, kRed).Record(34, {0xFFFFFFFFu});
  } else {
    e.Raw(75, ClipRecord(Moved(kComb, 12, -6)));
    FillAll(e, 1, kRed).Raw(75, ClipRecord(kComb));
  }
  return FillAll(e, 2, kBlue).Handles(3).Finish(kFrame100, kFrame100);
}

// The clip moved, then cut by a rectangle and less another.
Bytes OffsetThenCut(bool moved) {
  EmfWriter e;
  if (moved) {
    e.Raw(75, ClipRecord(kComb));
    Offset(e, -6, 9);
  } else {
    e.Raw(75, ClipRecord(Moved(kComb, -6, 9)));
  }
  Box(e, 30, 10, 0, 60, 60);   // intersect
  Box(e, 29, 30, 25, 40, 35);  // exclude
  return FillAll(e, 1, kRed).Handles(2).Finish(kFrame100, kFrame100);
}

// Text drawn through the clip just moved, and a bitmap through the clip moved again.
Bytes TextAndBitmapAfterOffsets(bool moved) {
  EmfWriter e;
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  Font(e, 1, -60, u"Arial");
  if (moved) {
    e.Raw(75, ClipRecord(kComb));
    Offset(e, 4, 7);
  } else {
    e.Raw(75, ClipRecord(Moved(kComb, 4, 7)));
  }
  TextW(e, 0, 0, u"HWH");
  if (moved) {
    Offset(e, 15, 0);
  } else {
    e.Raw(75, ClipRecord(Moved(kComb, 19, 7)));
  }
  e.StretchDib(50, 40, 50, 60, {{0x0000FF, 0x00FF00}, {0x00FF00, 0x0000FF}});
  return e.Handles(2).Finish(kFrame100, kFrame100);
}

// A clip path moved.
Bytes OffsetClipPath(bool moved) {
  const int d = moved ? 0 : 1;
  EmfWriter e;
  e.Record(59, {}).Poly16(86, {10 + 20 * d, 10 + 5 * d, 60 + 20 * d, 30 + 5 * d, 20 + 20 * d, 70 + 5 * d});
  e.Record(60, {}).Record(67, {RGN_COPY});
  if (moved) Offset(e, 20, 5);
  return FillAll(e, 1, kRed).Handles(2).Finish(kFrame100, kFrame100);
}

// A WMF region object selected, moved by an offset record and drawn through from another origin.
Bytes WmfOffsetRegion(bool moved) {
  WmfWriter w;
  w.Objects(4).Record(0x020B, {0, 0}).Record(0x020C, {kSide, kSide});
  w.Raw(0x06FF, WmfScans(kScans).Get());
  w.Record(0x020B, {moved ? 0 : 5, moved ? 0 : -8}).Record(0x012C, {0});
  if (moved) w.Record(0x0220, {-5, 8});  // up 5, right 8
  w.Record(0x020B, {-3, -3});
  WmfBrush(w, kRed, 1);
  WmfPen(w, PS_NULL, 0, 0, 2);
  w.Record(0x041B, {140, 140, -40, -40});
  return w.Finish(false);
}

TEST(MetafileClipMoveTest, AClipMovedByOffsetsClipsAsIfMadeWhereItEnds) {
  const Twins cases[] = {
      {"moved back and forth", OffsetsBackAndForth(), ClipAt(Moved(kComb, 7, 5)), kRed},
      {"moved past its window and back", OffsetsPastTheWindow(), ClipAt({{30, 25, 50, 55}, {30, 65, 60, 75}}),
       kRed},
      {"drawn through between moves", FillsBetweenOffsets(true), FillsBetweenOffsets(false), kBlue},
      {"moved inside a save", OffsetInsideASave(true), OffsetInsideASave(false), kRed},
      {"moved, then cut", OffsetThenCut(true), OffsetThenCut(false), kRed},
      {"text and a bitmap after moves",
       TextAndBitmapAfterOffsets(true),
       TextAndBitmapAfterOffsets(false),
       kRed,
       {{{25, 28, 43, 60}, kRed}, {{74, 45, 84, 70}, kBlue}, {{74, 45, 84, 70}, kGreen}}},
      {"a clip path moved", OffsetClipPath(true), OffsetClipPath(false), kRed},
      {"a region object moved in a Windows metafile", WmfOffsetRegion(true), WmfOffsetRegion(false), kRed},
  };
  for (const Twins& t : cases) ExpectSame(t);
}

}  // namespace
