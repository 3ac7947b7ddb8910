// What small hostile metafiles cost the player, held to what they show without a clock: the clip
// rectangles the layer looks at to place spans, the bytes asked for in all and held at most (the
// allocation probe), the polygon edges the scans set up, and the pixels a fill or a warp reads to
// find its area (counted by the layer and the player). Each fixture is saved beside its picture in
// test-artifacts/, as the fuzz targets' seeds are.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "MetafileCostFixtures.h"
#include "WhiteSurface.h"
#include "imaging/Metafile.h"
#include "imaging/MetafilePlayer.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterWork.h"

namespace {

using namespace metafile_cost_fixtures;

constexpr COLORREF kWhite = RGB(255, 255, 255);

class Surface : public WhiteSurface {
 public:
  using WhiteSurface::WhiteSurface;
  // The picture for people to look at, and the fixture as a seed of the fuzz targets, at a size they
  // draw in a few milliseconds.
  void Save(const std::string& name, const Bytes& file, bool enhanced) const {
    EXPECT_TRUE(WhiteSurface::Save("metafile-cost-" + name + ".png"));
    std::ofstream(ArtifactDir() + "/cost-" + name + (enhanced ? ".emf" : ".wmf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
};

struct Cost {
  gdi::RasterWork work;
  std::size_t total = 0, peak = 0;
};

// The file played onto the surface at its own size, with what that cost.
Cost Played(const Bytes& bytes, const Surface& target, int side) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  EXPECT_TRUE(picture);
  Cost cost;
  if (!picture) return cost;
  gdi::ThreadRasterWork() = gdi::RasterWork{};
  {
    AllocationProbe probe;
    picture->Play(target.dc(), side, side);
    cost.total = probe.Total();
    cost.peak = probe.Peak();
  }
  cost.work = gdi::ThreadRasterWork();
  return cost;
}

// One clip region of 512 columns (131,328 rectangles) under 100 rectangles: each drawing call finds
// the clip's pieces of a row from that row's band (before: each row walked every band above it, some
// 65,000 rectangles, and each call copied the whole clip).
TEST(MetafileFixtureCostTest, AClipOfManyColumnsIsNeitherWalkedNorCopiedAtEachDrawingCall) {
  const Bytes bytes = ClipColumns();
  Surface played(kColumnsSide);
  const Cost cost = Played(bytes, played, kColumnsSide);
  const std::size_t clipBytes = std::size_t{kColumns} * (kColumns + 1) / 2 * sizeof(RECT);
  EXPECT_LE(cost.work.clipLooks, cost.work.pixels + 64 * cost.work.rows);
  EXPECT_LE(cost.total, 24 * clipBytes);
  // Column i is drawn down to 2 (i + 1), and nothing beside it.
  for (int i = 0; i < kColumns; i += 37) {
    EXPECT_EQ(played.At(2 * i, 0), RGB(0, 0, 200)) << i;
    EXPECT_EQ(played.At(2 * i, 2 * i + 1), RGB(0, 0, 200)) << i;
    EXPECT_EQ(played.At(2 * i, 2 * i + 2), kWhite) << i;
    EXPECT_EQ(played.At(2 * i + 1, 0), kWhite) << i;
  }
  played.Save("clip-columns", bytes, true);
}

// A region object of some 90,000 rectangles made the clip 2000 times, and two made the clip in turn:
// each built once and set again without copies (before: built, cut and copied at each select,
// gigabytes in all).
TEST(MetafileFixtureCostTest, RegionObjectsSelectedAgainAndAgainAreBuiltOnce) {
  for (const int objects : {1, 2}) {
    SCOPED_TRACE(objects);
    const Bytes bytes = RegionSelects(objects);
    Surface played(kRegionSide);
    const Cost cost = Played(bytes, played, kRegionSide);
    const std::size_t regionBytes = std::size_t{kRegionScans} * kRegionScans * sizeof(RECT);
    EXPECT_LE(cost.total, 24 * objects * regionBytes);
    EXPECT_LE(cost.peak, 8 * objects * regionBytes);
    // Scan i of the last object covers columns 3i and 3i + 1 from row i + objects - 1 down to row
    // i + objects + 299.
    const int k = objects - 1;
    for (int i = 0; i < kRegionScans; i += 23) {
      EXPECT_EQ(played.At(3 * i, i + k), RGB(0, 0, 200)) << i;
      EXPECT_EQ(played.At(3 * i + 1, i + k + kRegionScans - 1), RGB(0, 0, 200)) << i;
      EXPECT_EQ(played.At(3 * i + 2, i + k + 1), kWhite) << i;
      EXPECT_EQ(played.At(3 * i, i + k + kRegionScans), kWhite) << i;
    }
    if (objects == 1) played.Save("region-selects", bytes, false);
  }
}

// 999 segments of a 512-pixel pen dashed one on, one off with round caps: caps that close the gaps
// between them draw one outline along the line (before: every dash a dot as wide as the pen, 13
// million edges).
TEST(MetafileFixtureCostTest, TinyRoundCappedDashesOfAWidePenDrawAsOneOutline) {
  const Bytes bytes = DashedRoundPen();
  Surface played(kPenSide);
  const Cost cost = Played(bytes, played, kPenSide);
  // Each segment is a band of four edges, each corner a round join of at most half a turn.
  EXPECT_LE(cost.work.edges, std::uint64_t{kPenPoints} * 160);
  EXPECT_EQ(played.Count(RGB(200, 0, 0)), kPenSide * kPenSide);
  played.Save("dashed-round-pen", DashedRoundPen(100, 30), true);
}

// Ten PLGBLTs onto slivers a pixel across whose boxes are the whole picture: the player reads and
// holds the pixels of the slivers, not of their boxes (before: a picture-sized bitmap and mask for
// each, every pixel of the box tested).
TEST(MetafileFixtureCostTest, APlgBltOntoASliverWorksTheSliverNotItsBox) {
  constexpr int kSide = 1024;
  const Bytes bytes = SliverPlgBlts(kSide);
  Surface played(kSide);
  const Cost cost = Played(bytes, played, kSide);
  EXPECT_LE(cost.peak, std::size_t{256} << 10);
  EXPECT_LE(cost.work.looked, std::uint64_t{10} * 4 * kSide);
  // Sliver i holds the pixel x_i + y of each row y, and the one beside it where the pixel's centre
  // falls on the sliver's edge.
  for (int i = 0; i < 10; ++i) {
    const int x = (i - 5) * kSide / 10;
    for (int y = 0; y < kSide; y += 61) {
      if (x + y < 3 || x + y >= kSide - 3) continue;
      int drawn = 0;
      for (int k = x + y - 3; k <= x + y + 3; ++k) drawn += played.At(k, y) != kWhite;
      EXPECT_GE(drawn, 1) << i << " " << y;
      EXPECT_LE(drawn, 2) << i << " " << y;
    }
  }
  played.Save("sliver-plgblts", SliverPlgBlts(32), true);
}

// Bitmaps onto parallelograms turned, sheared and mirrored any way, in bands: every pixel whose centre
// the parallelogram holds, and no other, takes the source pixel at its place in the parallelogram.
TEST(MetafileFixtureCostTest, WarpedBitmapsDrawEveryPixelTheirParallelogramHolds) {
  constexpr int kW = 160, kH = 120, kSw = 3, kSh = 2;
  const std::vector<std::uint32_t> colours{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
  const Dib dib = MakeDib(kSw, kSh, colours);
  std::mt19937 random(23);
  std::uniform_real_distribution<double> at(-60, 220);
  for (int round = 0; round < 40; ++round) {
    const CMetafilePlayer::Point c[3] = {{at(random), at(random)}, {at(random), at(random)}, {at(random), at(random)}};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kW, kH, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, kW, kH};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
      CMetafilePlayer player(dc, kW, kH, 4);
      CMetafilePlayer::Blit b;
      b.info = dib.info.data();
      b.infoBytes = dib.info.size();
      b.bits = dib.bits.data();
      b.bitsBytes = dib.bits.size();
      b.sw = kSw;
      b.sh = kSh;
      player.WarpDib(c, b);
    }
    const double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, dx = c[2].x - c[0].x, dy = c[2].y - c[0].y;
    const double det = ax * dy - ay * dx;
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const double px = x + 0.5 - c[0].x, py = y + 0.5 - c[0].y;
        const double u = (px * dy - py * dx) / det, v = (ax * py - ay * px) / det;
        COLORREF want = kWhite;
        if (u >= 0 && u < 1 && v >= 0 && v < 1) {
          const std::uint32_t rgb = colours[static_cast<std::size_t>(std::min(kSh - 1, static_cast<int>(v * kSh)) * kSw +
                                                                     std::min(kSw - 1, static_cast<int>(u * kSw)))];
          want = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        wrong += GetPixel(dc, x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << "round " << round;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

// A surface fill that pours down every other column of a picture, and twenty fills of the whole
// picture: a bit a pixel to know where a fill has been, and each pixel read a few times (before: a
// byte a pixel, and every span found kept in a list).
TEST(MetafileFixtureCostTest, FloodFillsHoldABitAPixel) {
  const struct {
    const char* name;
    int side, fills;
    Bytes (*file)(int);
    COLORREF ink;
    int inked;
  } cases[] = {{"comb-flood-fill", 1024, 1, CombFloodFill, RGB(200, 0, 0), 1024 + 512 * 1023},
               {"flood-fills", 512, kFloodFills, ManyFloodFills, RGB(0, 0, 0), 512 * 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface played(c.side);
    const Cost cost = Played(c.file(c.side), played, c.side);
    const std::size_t pixels = std::size_t{static_cast<std::size_t>(c.side)} * c.side;
    EXPECT_LE(cost.peak, pixels / 8 + (std::size_t{64} << 10));
    EXPECT_LE(cost.work.looked, std::uint64_t{static_cast<std::uint64_t>(c.fills)} * 4 * pixels);
    EXPECT_EQ(played.Count(c.ink), c.inked);
    played.Save(c.name, c.file(64), true);
  }
}

// Nine region objects of some 90,000 rectangles each selected in turn, more than a small cache of
// clips holds, with nothing drawn between the selects and with a pixel set through each clip; 24 such
// objects each selected once and drawn through; and one object selected from nine window origins in
// turn. A clip is made only when something is drawn through it, each object's region is made once,
// a region another origin puts elsewhere is moved there, and the regions kept to be selected again
// stay within 16 MB (11 of these) however many objects a file makes (before: every select made its
// region again, 6 to 12 s for 4097 selects).
TEST(MetafileFixtureCostTest, RegionObjectsSelectedInTurnOrFromManyOriginsAreBuiltOnce) {
  constexpr int kSelects = 400, kSeedScans = 30, kMany = 24;
  const int shift = LastOriginShift(kSelects);
  const struct {
    const char* name;
    Bytes file, seed;
    int made, held;   // regions made, and held at once at the most
    int right, down;  // where the last clip puts the scans
  } cases[] = {
      {"region-objects-in-turn", RegionSelects(kObjectsInTurn, kSelects),
       RegionSelects(kObjectsInTurn, 40, false, kSeedScans), 1, 1, 0, (kSelects - 1) % kObjectsInTurn},
      {"region-objects-drawn-in-turn", RegionSelects(kObjectsInTurn, kSelects, true),
       RegionSelects(kObjectsInTurn, 40, true, kSeedScans), kObjectsInTurn, kObjectsInTurn, 0,
       (kSelects - 1) % kObjectsInTurn},
      {"region-objects-many", RegionSelects(kMany, kMany, true),
       RegionSelects(kMany, kMany, true, kSeedScans), kMany, 11, 0, kMany - 1},
      {"region-from-origins", RegionFromOrigins(kSelects), RegionFromOrigins(40, kSeedScans), 1, 1, shift,
       shift},
  };
  const std::size_t regionBytes = std::size_t{kRegionScans} * kRegionScans * sizeof(RECT);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface played(kRegionSide);
    const Cost cost = Played(c.file, played, kRegionSide);
    // A region made takes some five times its rectangles' bytes in all, a region held some 1.4 times.
    EXPECT_LE(cost.total, 8 * c.made * regionBytes);
    EXPECT_LE(cost.peak, (2 * c.held + 4) * regionBytes);
    // Scan i covers columns 3i and 3i + 1 from row i down to row i + 299, moved by the last clip.
    for (int i = 1; i < kRegionScans; i += 23) {
      const int x = 3 * i + c.right, y = i + c.down;
      EXPECT_EQ(played.At(x, y), RGB(0, 0, 200)) << i;
      EXPECT_EQ(played.At(x + 1, y + kRegionScans - 1), RGB(0, 0, 200)) << i;
      EXPECT_EQ(played.At(x, y - 1), kWhite) << i;
      EXPECT_EQ(played.At(x - 1, y), kWhite) << i;
      EXPECT_EQ(played.At(x + 2, y + 1), kWhite) << i;
      EXPECT_EQ(played.At(x, y + kRegionScans), kWhite) << i;
    }
    played.Save(c.name, c.seed, false);
  }
}

// The clip of 512 columns (131,328 rectangles) moved by a pixel back and forth, then six pixels
// right and down, and a rectangle filled through it: a move is a translation of the clip, made once
// something is drawn through it (before: each move copied the whole clip and cut it to its window
// again, 20 to 36 s for 10,000 moves).
TEST(MetafileFixtureCostTest, AClipMovedManyTimesIsMovedWhenItIsDrawnThrough) {
  constexpr int kMoves = 200;
  const Bytes bytes = OffsetClipColumns(kColumnsSide, kMoves);
  Surface played(kColumnsSide);
  const Cost cost = Played(bytes, played, kColumnsSide);
  const std::size_t clipBytes = std::size_t{kColumns} * (kColumns + 1) / 2 * sizeof(RECT);
  EXPECT_LE(cost.total, 16 * clipBytes);
  EXPECT_LE(cost.work.clipLooks, cost.work.pixels + 64 * cost.work.rows);
  // Column i is drawn from row 6 down to row 2 (i + 1) + 5, six pixels right of its place.
  for (int i = 0; i < kColumns - kOffsetAway; i += 37) {
    const int x = 2 * i + kOffsetAway;
    EXPECT_EQ(played.At(x, kOffsetAway), RGB(0, 0, 200)) << i;
    EXPECT_EQ(played.At(x, 2 * i + 1 + kOffsetAway), RGB(0, 0, 200)) << i;
    EXPECT_EQ(played.At(x, 2 * i + 2 + kOffsetAway), kWhite) << i;
    EXPECT_EQ(played.At(x, kOffsetAway - 1), kWhite) << i;
    EXPECT_EQ(played.At(x - 1, kOffsetAway), kWhite) << i;
  }
  played.Save("offset-clip-columns", OffsetClipColumns(64, 100), true);
}

}  // namespace
