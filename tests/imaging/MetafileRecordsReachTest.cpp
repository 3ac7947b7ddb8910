// Records whose pictures depend on how far they reach: a flood fill that pours through every tooth
// of a comb-shaped clip, and shapes and lines reaching far beyond the coordinates the player keeps,
// which must keep their shape, curve and direction where the picture shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MetafileCases.h"

namespace {

using namespace metafile_cases;

// A comb of a spine and eight teeth as the clip; a surface fill of the background from the spine.
Bytes FloodFillUnderCombClip() {
  std::vector<RECT> comb{{10, 10, 90, 20}};
  for (int k = 0; k < 8; ++k) comb.push_back({10 + 10 * k, 20, 15 + 10 * k, 90});
  const Fields region = Region(comb);
  EmfWriter e;
  e.Raw(75, Fields().U32(static_cast<std::uint32_t>(region.Size())).U32(RGN_COPY).Raw(region.Get()));
  Brush(e, 1, kRed);
  e.Record(53, {12, 15, kBack, FLOODFILLSURFACE});
  return e.Handles(2).Finish(kFrame100, kFrame100);
}

// A band 20 units high and 200,000 long, turned by 30 degrees about the middle of the picture.
Bytes TurnedFarBand() {
  EmfWriter e;
  Rotate(e, 30, 50, 50);
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Box(e, 43, -100000, -10, 100000, 10);
  return e.Handles(2).Finish(kFrame100, kFrame100);
}

// A line 10 pixels wide from the middle of the picture to a point 100,000 pixels away, at 30 degrees
// below the horizontal.
Bytes FarLine() {
  EmfWriter e;
  Pen(e, 1, 10, kBlue);
  const int x = 50 + static_cast<int>(100000 * std::cos(M_PI / 6)), y = 50 + 100000 / 2;
  e.Record(27, {50, 50}).Record(54, {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
  return e.Handles(2).Finish(kFrame100, kFrame100);
}

// An upright ellipse 200,200 pixels across and 120 high whose right end lies in the picture, at
// (100, 50): there it is a thin point, a few pixels high (a box pinned near the picture rounds it).
Bytes FarEllipse() {
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Box(e, 42, -200100, -10, 100, 110);
  return e.Handles(2).Finish(kFrame100, kFrame100);
}

// clang-format off
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a flood fill under a comb-shaped clip", "floodfill-comb-clip", FloodFillUnderCombClip,
       {{12, 15, kRed}, {50, 15, kRed}, {12, 85, kRed}, {52, 50, kRed}, {82, 85, kRed}, {17, 50, kBack},
        {87, 50, kBack}, {5, 15, kBack}, {50, 95, kBack}}},
      // Along the band at 30 degrees, and 15 pixels off it on either side.
      {"a turned band reaching far beyond the picture", "turned-far-band", TurnedFarBand,
       {{50, 50, kRed}, {84, 70, kRed}, {16, 30, kRed}, {7, 25, kRed}, {42, 63, kBack}, {58, 37, kBack},
        {20, 70, kBack}, {80, 30, kBack}}},
      {"a wide line reaching far beyond the picture", "far-line", FarLine,
       {{50, 50, kBlue}, {84, 70, kBlue}, {98, 78, kBlue}, {84, 84, kBack}, {90, 62, kBack}, {40, 50, kBack}}},
      {"an ellipse reaching far beyond the picture", "far-ellipse", FarEllipse,
       {{0, 49, kRed}, {50, 49, kRed}, {90, 49, kRed}, {0, 44, kBack}, {0, 54, kBack}, {50, 46, kBack},
        {70, 47, kBack}, {70, 51, kBack}}},
  };
  return cases;
}
// clang-format on

TEST(MetafileRecordsReachTest, FillsAndShapesKeepTheirReach) {
  for (const Case& c : Cases()) PlayCase(c);
}

}  // namespace
