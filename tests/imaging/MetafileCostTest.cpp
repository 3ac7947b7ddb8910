// What metafiles of many shapes cost the player: the memory a path of many figures takes, held to a
// few bytes a point by the allocation probe, and the rows a region under a turned transform is built
// over, counted by the drawing layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "MetafileWriter.h"
#include "WhiteSurface.h"
#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterWork.h"

namespace {

using namespace metafile_writer;

constexpr int kSide = 192;
// kSide reference pixels at 96 dpi, in 0.01 mm: a logical unit is one pixel of the picture.
constexpr int kFrame = kSide * 2540 / 96;

// The picture at its own size: a logical unit is one pixel.
class Target : public WhiteSurface {
 public:
  Target() : WhiteSurface(kSide) {}
};

// The metafile played onto the target; the rows the drawing layer went through.
std::uint64_t PlayedRows(const Bytes& bytes, const Target& target) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  EXPECT_TRUE(picture);
  if (!picture) return 0;
  gdi::ThreadRasterWork() = gdi::RasterWork{};
  picture->Play(target.dc(), kSide, kSide);
  return gdi::ThreadRasterWork().rows;
}

// The most bytes operator new held at once while the metafile played onto the target.
std::size_t PeakOfPlay(const Bytes& bytes, const Target& target) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  EXPECT_TRUE(picture);
  if (!picture) return 0;
  AllocationProbe probe;
  picture->Play(target.dc(), kSide, kSide);
  return probe.Peak();
}

// A path of `count` ellipses ten units across, scattered over the picture, then `end` (a path record).
Bytes EllipsePath(int count, std::uint32_t end) {
  EmfWriter e;
  e.Record(39, {1, BS_SOLID, RGB(0, 0, 200), 0}).Record(37, {1});
  e.Record(38, {2, PS_SOLID, 1, 0, RGB(200, 0, 0)}).Record(37, {2});
  e.Record(59, {});
  std::mt19937 random(5);
  std::uniform_int_distribution<int> at(0, kSide - 10);
  for (int i = 0; i < count; ++i) {
    const int x = at(random), y = at(random);
    e.Raw(42, Fields().I32(x).I32(y).I32(x + 10).I32(y + 10));
  }
  e.Record(60, {});
  if (end == 67) {
    e.Record(67, {RGN_COPY});
    e.Raw(43, Fields().I32(0).I32(0).I32(kSide).I32(kSide));
  } else {
    e.Record(end, {0, 0, kSide, kSide});
  }
  return e.Handles(3).Finish(kFrame, kFrame);
}

// A path of 20,000 ellipses filled, stroked or made the clip: the player holds the path's points once
// and the layer scans them in a few bytes each (before: 111 bytes a point to fill, 81 to clip).
TEST(MetafileCostTest, PathOfManyEllipsesTakesAFewBytesAPoint) {
  constexpr int kEllipses = 20000;
  // Ellipses ten pixels across are outlines of 16 points.
  constexpr std::size_t kPoints = std::size_t{kEllipses} * 16;
  const struct {
    const char* what;
    std::uint32_t record;
    COLORREF shows;
  } cases[] = {{"fill", 62, RGB(0, 0, 200)},
               {"stroke and fill", 63, RGB(200, 0, 0)},
               {"stroke", 64, RGB(200, 0, 0)},
               {"clip", 67, RGB(0, 0, 200)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Target t;
    EXPECT_LE(PeakOfPlay(EllipsePath(kEllipses, c.record), t), kPoints * 4 * sizeof(POINT));
    EXPECT_GT(t.Count(c.shows), kSide * kSide / 10);
  }
}

// A comb of many teeth rising from far below the picture, some to far above it, as a clip path: the
// region is built over the rows the clip is kept over, and clips as the whole region does.
TEST(MetafileCostTest, ClipPathFarBeyondThePictureIsBuiltOverThePicture) {
  constexpr int kTeeth = 1000, kGap = 6, kLeft = -2800, kReach = 2000;
  std::vector<POINT> comb;
  for (int i = 0; i < kTeeth; ++i) {
    const int x = kLeft + i * kGap, tip = i % 10 == 0 ? -kReach : 10 + i * 37 % 170;
    comb.insert(comb.end(), {{x, kReach}, {x, tip}, {x + kGap / 2, tip}, {x + kGap / 2, kReach}});
  }
  EmfWriter e;
  Fields polygon;
  polygon.I32(kLeft).I32(-kReach).I32(kLeft + kTeeth * kGap).I32(kReach).U32(static_cast<std::uint32_t>(comb.size()));
  for (const POINT& p : comb) polygon.U16(static_cast<std::uint16_t>(p.x)).U16(static_cast<std::uint16_t>(p.y));
  e.Record(59, {}).Raw(86, polygon).Record(60, {}).Record(67, {RGN_COPY});
  e.Record(37, {0x80000008u});  // no pen
  e.Record(39, {1, BS_SOLID, RGB(0, 0, 200), 0}).Record(37, {1});
  e.Raw(43, Fields().I32(0).I32(0).I32(kSide + 1).I32(kSide + 1));
  Target played;
  // The rows of the window the clip is kept over (the picture and as much again above and below), then
  // the rectangle's.
  EXPECT_LE(PlayedRows(e.Handles(2).Finish(kFrame, kFrame), played), 4u * kSide);
  // The same clip made whole by the layer, and the same fill.
  Target whole;
  const INT count = static_cast<INT>(comb.size());
  HRGN clip = CreatePolyPolygonRgn(comb.data(), &count, 1, ALTERNATE);
  SelectClipRgn(whole.dc(), clip);
  DeleteObject(clip);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  const RECT all{0, 0, kSide, kSide};
  FillRect(whole.dc(), &all, brush);
  SelectClipRgn(whole.dc(), nullptr);
  DeleteObject(brush);
  EXPECT_GT(played.Count(RGB(0, 0, 200)), kSide * kSide / 8);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ASSERT_EQ(played.At(x, y), whole.At(x, y)) << x << "," << y;
  EXPECT_TRUE(played.Save("metafile_far_clip_path.png"));
}

// Region records whose rectangle reaches thousands of pixels beyond the picture, under a quarter turn
// and upright: built over the picture's rows and a margin, filled and framed where the whole region
// lies (a frame five pixels wide along its long sides only, none where the picture cuts it).
TEST(MetafileCostTest, TurnedRegionsFarBeyondThePictureAreBuiltOverThePicture) {
  const std::string band = std::string(40, '.') + std::string(40, '#') + std::string(kSide - 80, '.');
  const std::string sides = std::string(40, '.') + std::string(5, '#') + std::string(30, '.') + std::string(5, '#') +
                            std::string(kSide - 80, '.');
  const struct {
    const char* what;
    bool turned;
    std::uint32_t record;
    const std::string& row;  // every row of the picture
  } cases[] = {{"fill", true, 71, band}, {"frame", true, 72, sides}, {"frame, upright", false, 72, sides}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmfWriter e;
    // x' = 100 - y, y' = x: the band 20 <= y < 60 becomes the columns 40 <= x' < 80.
    if (c.turned) e.Raw(35, Fields().F32(0).F32(1).F32(-1).F32(0).F32(100).F32(0));
    e.Record(39, {1, BS_SOLID, RGB(0, 0, 200), 0});
    const RECT r = c.turned ? RECT{-4000, 20, 4000, 60} : RECT{40, -4000, 80, 4000};
    Fields region;
    region.I32(0).I32(0).I32(0).I32(0).U32(48).U32(1);
    if (c.record == 72) region.I32(5).I32(5);
    region.U32(32).U32(1).U32(1).U32(16).I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
    region.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
    e.Raw(c.record, region);
    Target played;
    EXPECT_LE(PlayedRows(e.Handles(2).Finish(kFrame, kFrame), played), 2u * kSide);
    for (int y : {0, 1, kSide / 2, kSide - 1}) {
      std::string row;
      for (int x = 0; x < kSide; ++x) row += played.At(x, y) == RGB(0, 0, 200) ? '#' : '.';
      EXPECT_EQ(row, c.row) << "row " << y;
    }
  }
}

// A filled path of ellipses far larger than the picture whose outlines cross it: the layer fills the
// figures where the player holds them, with no copy of their points, and lists and sorts only the edges
// that reach the picture's rows (a few in a hundred of them here).
TEST(MetafileCostTest, PathOfHugeEllipsesIsFilledWhereItsFiguresLie) {
  constexpr int kEllipses = 1000;
  // Outlines this large take the most points an ellipse takes.
  constexpr std::size_t kPoints = std::size_t{kEllipses} * 256;
  EmfWriter e;
  e.Record(39, {1, BS_SOLID, RGB(0, 0, 200), 0}).Record(37, {1}).Record(37, {0x80000008u});
  e.Record(59, {});
  std::mt19937 random(9);
  std::uniform_int_distribution<int> radius(3000, 30000), turn(0, 359);
  for (int i = 0; i < kEllipses; ++i) {
    // Centred a radius away from the picture's centre, in any direction.
    const int r = radius(random);
    const double at = turn(random) * M_PI / 180;
    const int x = kSide / 2 + static_cast<int>(r * std::cos(at)), y = kSide / 2 + static_cast<int>(r * std::sin(at));
    e.Raw(42, Fields().I32(x - r).I32(y - r).I32(x + r).I32(y + r));
  }
  e.Record(60, {}).Record(62, {0, 0, kSide, kSide});
  const Bytes bytes = e.Handles(2).Finish(kFrame, kFrame);
  Target t;
  // The figures' points and a quarter of them beside.
  EXPECT_LE(PeakOfPlay(bytes, t), kPoints * sizeof(POINT) * 5 / 4);
  PlayedRows(bytes, t);  // the layer's account of one more play
  EXPECT_LT(gdi::ThreadRasterWork().edges, kPoints / 10);
  const int shown = t.Count(RGB(0, 0, 200));
  EXPECT_GT(shown, kSide * kSide / 10);
  EXPECT_LT(shown, kSide * kSide * 9 / 10);
  EXPECT_TRUE(t.Save("metafile_huge_ellipse_path.png"));
}

}  // namespace
