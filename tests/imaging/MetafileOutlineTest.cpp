// The outline a geometric pen strokes: its pieces all turn one way, so that their overlaps fill
// once, and a line far longer than the window costs what its part in the window costs, counted
// in pieces.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/MetafileOutline.h"

namespace {

constexpr RECT kWindow{0, 0, 100, 100};

std::vector<std::vector<POINT>> Outline(const CMetafileOutline::Shape& shape, const std::vector<POINT>& line,
                                        bool closed) {
  std::vector<std::vector<POINT>> pieces;
  CMetafileOutline outline(shape, kWindow, [&](std::vector<POINT>&& p) { pieces.push_back(std::move(p)); });
  outline.Add(line, closed);
  return pieces;
}

TEST(MetafileOutlineTest, PiecesTurnOneWay) {
  const std::vector<POINT> zigzag{{10, 90}, {30, 20}, {50, 90}, {70, 20}, {90, 90}, {90, 10}, {10, 10}};
  for (const UINT cap : {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT}) {
    for (const UINT join : {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER}) {
      for (const bool dashed : {false, true}) {
        for (const bool closed : {false, true}) {
          CMetafileOutline::Shape shape;
          shape.width = 9;
          shape.cap = cap;
          shape.join = join;
          if (dashed) shape.dashes = {27, 9};
          const auto pieces = Outline(shape, zigzag, closed);
          ASSERT_FALSE(pieces.empty());
          for (const auto& p : pieces) {
            long long twice = 0;
            for (std::size_t i = 0; i < p.size(); ++i) {
              const POINT& a = p[i];
              const POINT& b = p[(i + 1) % p.size()];
              twice += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
            }
            EXPECT_GE(twice, 0) << "cap " << cap << " join " << join << " dashed " << dashed << " closed "
                                << closed;
          }
        }
      }
    }
  }
}

TEST(MetafileOutlineTest, ALongLineCostsWhatTheWindowShows) {
  CMetafileOutline::Shape dashed;
  dashed.width = 6;
  dashed.cap = PS_ENDCAP_FLAT;
  dashed.dashes = {18, 6};
  // 40,000 pixels of dashes, of which 100 cross the window: a dash every 24 pixels there.
  EXPECT_LE(Outline(dashed, {{-20000, 50}, {20000, 50}}, false).size(), 8u);
  // Thousands of corners, none near the window: nothing.
  std::vector<POINT> far;
  for (int i = 0; i < 10000; ++i) far.push_back({500 + (i % 2) * 300, 500 + i});
  EXPECT_TRUE(Outline(dashed, far, false).empty());
  CMetafileOutline::Shape round;
  round.width = 6;
  EXPECT_TRUE(Outline(round, far, true).empty());
  EXPECT_EQ(Outline(round, {{-20000, 50}, {20000, 50}}, false).size(), 1u)
      << "the band; both ends lie far out";
}

}  // namespace
