// Small metafiles that once cost seconds or gigabytes to play, written from their formats: a clip
// region of many columns under many rectangles, a region object selected again and again, a wide
// pen of tiny round-capped dashes, bitmaps onto slivers, flood fills of a comb and of the whole
// picture, region objects selected in turn or from many window origins, and a clip moved many times.
// The cost tests play them small; the benchmark plays them at their full size beside cairo, and the
// fuzz targets keep them as seeds.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "tests/imaging/MetafileWriter.h"

namespace metafile_cost_fixtures {

using namespace metafile_writer;

// A side in pixels of the 96 dpi reference device, in 0.01 mm.
inline int Frame(int side) { return side * 2540 / 96; }

inline Fields RegionData(const std::vector<std::int32_t>& rects) {
  Fields f;
  const auto count = static_cast<std::uint32_t>(rects.size() / 4);
  f.U32(32).U32(1).U32(count).U32(16 * count).U32(0).U32(0).U32(0).U32(0);
  for (std::int32_t v : rects) f.I32(v);
  return f;
}

// The clip: 512 columns a pixel wide, each two pixels taller than the one before (a region of 512
// bands, 131,328 rectangles), then 100 rectangles over the whole 1024-pixel picture.
constexpr int kColumnsSide = 1024, kColumns = 512, kColumnRectangles = 100;
inline Bytes ClipColumns() {
  std::vector<std::int32_t> rects;
  for (int i = 0; i < kColumns; ++i) rects.insert(rects.end(), {2 * i, 0, 2 * i + 1, 2 * (i + 1)});
  const Fields region = RegionData(rects);
  EmfWriter e;
  e.Raw(75, Fields().U32(static_cast<std::uint32_t>(region.Size())).U32(RGN_COPY).Raw(region.Get()));
  e.Record(39, {1, BS_SOLID, RGB(0, 0, 200), 0}).Record(37, {1}).Record(37, {0x80000008u});  // no pen
  for (int i = 0; i < kColumnRectangles; ++i)
    e.Raw(43, Fields().I32(0).I32(0).I32(kColumnsSide).I32(kColumnsSide));
  return e.Handles(2).Finish(Frame(kColumnsSide), Frame(kColumnsSide));
}

// A region object of 300 scans, each 300 rows tall and one row below the last, each holding one span
// of two pixels beside the last one's: overlapping scans whose region has some 90,000 rectangles. It
// is made the clip 2000 times, then a rectangle is filled through it. With more `objects`, each a row
// below the one before, the selects go round them; `drawn`, a white pixel is set through each clip.
constexpr int kRegionSide = 1024, kRegionScans = 300, kRegionSelects = 2000;
// The region object of those scans (or of fewer), moved `k` rows down.
inline void ScansRegion(WmfWriter& w, int k, int scans = kRegionScans) {
  Fields region;
  const int words = 11 + 6 * scans;
  region.U16(0)
      .U16(6)
      .U32(0)
      .U16(static_cast<std::uint32_t>(2 * words))
      .U16(static_cast<std::uint32_t>(scans));
  region.U16(4)
      .U16(0)
      .U16(0)
      .U16(static_cast<std::uint32_t>(3 * scans))
      .U16(static_cast<std::uint32_t>(2 * scans));
  for (int i = 0; i < scans; ++i) {
    region.U16(2).U16(static_cast<std::uint32_t>(i + k)).U16(static_cast<std::uint32_t>(i + k + scans));
    region.U16(static_cast<std::uint32_t>(3 * i)).U16(static_cast<std::uint32_t>(3 * i + 2)).U16(2);
  }
  w.Raw(0x06FF, region.Get());
}
inline Bytes RegionSelects(int objects = 1, int selects = kRegionSelects, bool drawn = false,
                           int scans = kRegionScans) {
  WmfWriter w;
  w.Objects(objects + 2).Record(0x020B, {0, 0}).Record(0x020C, {kRegionSide, kRegionSide});
  for (int k = 0; k < objects; ++k) ScansRegion(w, k, scans);
  for (int i = 0; i < selects; ++i) {
    w.Record(0x012C, {i % objects});
    if (drawn) w.Record(0x041F, {0xFFFF, 0x00FF, 1, 1});
  }
  w.Record(0x02FC, {BS_SOLID, 0, 200, 0}).Record(0x012D, {objects});  // RGB(0, 0, 200)
  w.Record(0x02FA, {PS_NULL, 0, 0, 0, 0}).Record(0x012D, {objects + 1});
  w.Record(0x041B, {kRegionSide, kRegionSide, 0, 0});
  return w.Finish(false);
}

// A geometric pen 512 pixels wide with round caps and dashes of one unit on, one off, along a line of
// 999 segments anywhere in a 200-pixel picture: every dash is a dot as wide as the pen.
constexpr int kPenSide = 200, kPenWidth = 512, kPenPoints = 1000;
inline Bytes DashedRoundPen(int side = kPenSide, int points = kPenPoints) {
  EmfWriter e;
  Fields pen;
  pen.U32(1).U32(0).U32(0).U32(0).U32(0).U32(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND | PS_JOIN_ROUND);
  pen.U32(kPenWidth).U32(BS_SOLID).U32(RGB(200, 0, 0)).U32(0).U32(2).U32(1).U32(1);
  e.Raw(95, pen).Record(37, {1});
  std::mt19937 random(17);
  std::uniform_int_distribution<int> at(0, side - 1);
  Fields line;
  line.U32(0).U32(0).U32(static_cast<std::uint32_t>(side)).U32(static_cast<std::uint32_t>(side));
  line.U32(static_cast<std::uint32_t>(points));
  for (int i = 0; i < points; ++i) {
    const int x = at(random), y = at(random);
    line.U16(static_cast<std::uint32_t>(x)).U16(static_cast<std::uint32_t>(y));
  }
  e.Raw(87, line);
  return e.Handles(2).Finish(Frame(side), Frame(side));
}

// Ten PLGBLTs of a 2 x 2 bitmap, each onto a sliver a pixel across that runs corner to corner of a
// `side` picture: each parallelogram's box is the whole picture, its pixels one a row.
inline Bytes SliverPlgBlts(int side) {
  const Dib dib = MakeDib(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000});
  EmfWriter e;
  for (int i = 0; i < 10; ++i) {
    const int x = (i - 5) * side / 10;
    const std::uint32_t fixed = 140;
    Fields f;
    f.U32(0).U32(0).U32(0).U32(0);
    f.I32(x).I32(0).I32(x + side).I32(side).I32(x + 1).I32(0);  // upper left, upper right, lower left
    f.I32(0).I32(0).I32(2).I32(2).F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(DIB_RGB_COLORS);
    const auto info = static_cast<std::uint32_t>(dib.info.size()), bits = static_cast<std::uint32_t>(dib.bits.size());
    f.U32(fixed).U32(info).U32(fixed + info).U32(bits).I32(0).I32(0).U32(DIB_RGB_COLORS);
    f.U32(0).U32(0).U32(0).U32(0).Raw(dib.info).Raw(dib.bits);
    e.Raw(79, f);
  }
  return e.Finish(Frame(side), Frame(side));
}

// A comb a pixel fine: columns of black and white from a pattern brush, the top row white, and a
// surface fill of white from a white column, which pours down every other column.
inline Bytes CombFloodFill(int side) {
  const Dib comb = MakeDib(2, 1, {0x000000, 0xFFFFFF});
  EmfWriter e;
  Fields brush;
  const auto info = static_cast<std::uint32_t>(comb.info.size()), bits = static_cast<std::uint32_t>(comb.bits.size());
  brush.U32(1).U32(DIB_RGB_COLORS).U32(32).U32(info).U32(32 + info).U32(bits).Raw(comb.info).Raw(comb.bits);
  e.Raw(94, brush).Record(37, {1}).Record(37, {0x80000008u});
  e.Raw(43, Fields().I32(0).I32(0).I32(side + 1).I32(side + 1));
  e.Record(37, {0x80000000u});  // the stock white brush
  e.Raw(43, Fields().I32(0).I32(0).I32(side + 1).I32(2));
  e.Record(39, {2, BS_SOLID, RGB(200, 0, 0), 0}).Record(37, {2});
  e.Record(53, {1, 5, RGB(255, 255, 255), FLOODFILLSURFACE});
  return e.Handles(3).Finish(Frame(side), Frame(side));
}

// Twenty flood fills from the middle up to a colour the picture does not hold: each fills all of it.
constexpr int kFloodFills = 20;
inline Bytes ManyFloodFills(int side) {
  EmfWriter e;
  for (int i = 0; i < kFloodFills; ++i) {
    e.Record(37, {0x80000000u + static_cast<std::uint32_t>(i % 5)});  // the stock brushes, white to black
    e.Record(53, {static_cast<std::uint32_t>(side / 2), static_cast<std::uint32_t>(side / 2), RGB(1, 2, 3),
                  FLOODFILLBORDER});
  }
  return e.Finish(Frame(side), Frame(side));
}

// Region objects selected in turn, more of them than a small cache of clips holds: nine objects of
// those scans selected 4097 times (65 KB).
constexpr int kObjectsInTurn = 9, kSelectsInTurn = 4097;
inline Bytes RegionObjectsInTurn() {
  return RegionSelects(kObjectsInTurn, kSelectsInTurn);
}

// One region object of those scans selected from nine window origins in turn, 4097 selects in all:
// origin k puts the region `k * kOriginStep` pixels right of and below its place. A rectangle is
// then filled through the last clip from the origin 0.
constexpr int kOrigins = 9, kOriginStep = 7;
inline int LastOriginShift(int selects) {
  return (selects - 1) % kOrigins * kOriginStep;
}
inline Bytes RegionFromOrigins(int selects = kSelectsInTurn, int scans = kRegionScans) {
  WmfWriter w;
  w.Objects(3).Record(0x020B, {0, 0}).Record(0x020C, {kRegionSide, kRegionSide});
  ScansRegion(w, 0, scans);
  for (int i = 0; i < selects; ++i) {
    const int at = -(i % kOrigins * kOriginStep);
    w.Record(0x020B, {at, at}).Record(0x012C, {0});
  }
  w.Record(0x020B, {0, 0});
  w.Record(0x02FC, {BS_SOLID, 0, 200, 0}).Record(0x012D, {1});  // RGB(0, 0, 200)
  w.Record(0x02FA, {PS_NULL, 0, 0, 0, 0}).Record(0x012D, {2});
  w.Record(0x041B, {kRegionSide, kRegionSide, 0, 0});
  return w.Finish(false);
}

// The clip of 512 columns (131,328 rectangles) moved 10,000 times by a pixel back and forth, then
// `kOffsetAway` pixels right and down in the last moves, and a rectangle filled through it (168 KB).
constexpr int kClipOffsets = 10000, kOffsetAway = 6;
inline Bytes OffsetClipColumns(int side = kColumnsSide, int offsets = kClipOffsets) {
  const int columns = side / 2;
  std::vector<std::int32_t> rects;
  for (int i = 0; i < columns; ++i) rects.insert(rects.end(), {2 * i, 0, 2 * i + 1, 2 * (i + 1)});
  const Fields region = RegionData(rects);
  EmfWriter e;
  e.Raw(75, Fields().U32(static_cast<std::uint32_t>(region.Size())).U32(RGN_COPY).Raw(region.Get()));
  for (int i = 0; i < offsets; ++i) {
    const int back = offsets - i <= kOffsetAway ? 1 : i % 2 == 0 ? 1 : -1;
    e.Record(26, {static_cast<std::uint32_t>(back), static_cast<std::uint32_t>(back)});
  }
  e.Record(39, {1, BS_SOLID, RGB(0, 0, 200), 0}).Record(37, {1}).Record(37, {0x80000008u});  // no pen
  e.Raw(43, Fields().I32(0).I32(0).I32(side).I32(side));
  return e.Handles(2).Finish(Frame(side), Frame(side));
}

}  // namespace metafile_cost_fixtures
