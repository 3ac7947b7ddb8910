// The outline a geometric pen strokes: its pieces all turn one way, so that their overlaps fill
// once, and a line far longer than the window costs what its part in the window costs, counted
// in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/MetafileOutline.h"
#include "platform/gdi/Gdi.h"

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

// The outline's pieces filled as the player fills them (winding) on a 100 x 100 picture; each row a
// string of '#' and '.'.
std::vector<std::string> Filled(const std::vector<std::vector<POINT>>& pieces) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(100, 100, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetPolyFillMode(dc, WINDING);
  std::vector<POINT> points;
  std::vector<INT> counts;
  for (const auto& p : pieces) {
    points.insert(points.end(), p.begin(), p.end());
    counts.push_back(static_cast<INT>(p.size()));
  }
  if (!counts.empty()) PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
  std::vector<std::string> rows(100, std::string(100, '.'));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) rows[y][x] = GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return rows;
}

// Dashes whose caps close the gaps between them draw one outline through the gaps, ending at the last
// dash's end: the same pixels as a square for each dash, or a dot for each (whose notches between
// them are far shallower than the eighth of a pixel allowed).
TEST(MetafileOutlineTest, DashesWhoseCapsCloseTheGapsDrawOneOutline) {
  CMetafileOutline::Shape square;
  square.width = 10;
  square.cap = PS_ENDCAP_SQUARE;
  square.dashes = {4, 6};
  // Dashes every 10 pixels from 10, the last at 90; the line ends 3 pixels into the gap after it.
  const auto bridged = Outline(square, {{10, 50}, {93, 50}}, false);
  EXPECT_LE(bridged.size(), 3u) << "a band and its two caps";
  std::vector<std::vector<POINT>> squares;
  for (int t = 10; t <= 90; t += 10) squares.push_back({{t - 5, 45}, {t + 5, 45}, {t + 5, 55}, {t - 5, 55}});
  EXPECT_EQ(Filled(bridged), Filled(squares));

  CMetafileOutline::Shape round;
  round.width = 40;
  round.dashes = {1, 1};
  const auto sausage = Outline(round, {{20, 50}, {81, 50}}, false);
  EXPECT_LE(sausage.size(), 3u);
  // The dot of each dash: a dash of one pixel alone on a pixel of line, its gap too long to close.
  CMetafileOutline::Shape alone = round;
  alone.dashes = {1, 1000};
  std::vector<std::vector<POINT>> dots;
  for (int t = 20; t <= 80; t += 2) {
    for (auto& piece : Outline(alone, {{t, 50}, {t + 1, 50}}, false)) dots.push_back(std::move(piece));
  }
  const std::vector<std::string> drawn = Filled(sausage), reference = Filled(dots);
  int unlike = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) unlike += drawn[y][x] != reference[y][x];
  EXPECT_EQ(unlike, 0);
}

}  // namespace
