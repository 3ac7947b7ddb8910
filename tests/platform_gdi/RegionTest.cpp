#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterWork.h"

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Counts pixels of the region inside a window, by PtInRegion.
int Area(HRGN r, int w, int h) {
  int n = 0;
  for (int y = -2; y < h; ++y)
    for (int x = -2; x < w; ++x) n += PtInRegion(r, x, y) ? 1 : 0;
  return n;
}

struct CombineCase {
  int mode;
  int kind;
  int area;
  RECT box;
};

TEST(Region, CombineModesOnOverlappingSquares) {
  // Two 10x10 squares overlapping in a 5x5 corner.
  const CombineCase cases[] = {
      {RGN_AND, SIMPLEREGION, 25, {5, 5, 10, 10}},
      {RGN_OR, COMPLEXREGION, 175, {0, 0, 15, 15}},
      {RGN_XOR, COMPLEXREGION, 150, {0, 0, 15, 15}},
      {RGN_DIFF, COMPLEXREGION, 75, {0, 0, 10, 10}},
      {RGN_COPY, SIMPLEREGION, 100, {0, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    EXPECT_EQ(Area(d, 20, 20), c.area) << c.mode;
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_TRUE(Same(box, c.box)) << c.mode;
    // The rectangles are disjoint and cover exactly the area.
    int sum = 0;
    for (const RECT& rc : GdiRegionRects(d)) sum += (rc.right - rc.left) * (rc.bottom - rc.top);
    EXPECT_EQ(sum, c.area) << c.mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

TEST(Region, RectsAreBandedAndCoalesced) {
  HRGN a = CreateRectRgn(0, 0, 10, 4), b = CreateRectRgn(0, 4, 10, 8), d = CreateRectRgn(0, 0, 0, 0);
  // Two stacked halves merge back into one rectangle; the result equals one made whole.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION);
  HRGN whole = CreateRectRgn(0, 0, 10, 8);
  EXPECT_TRUE(EqualRgn(d, whole));
  // A hole: four rectangles in three bands, sorted by y then x.
  HRGN hole = CreateRectRgn(3, 3, 6, 6);
  CombineRgn(d, whole, hole, RGN_DIFF);
  auto rects = GdiRegionRects(d);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_TRUE(Same(rects[0], {0, 0, 10, 3}));
  EXPECT_TRUE(Same(rects[1], {0, 3, 3, 6}));
  EXPECT_TRUE(Same(rects[2], {6, 3, 10, 6}));
  EXPECT_TRUE(Same(rects[3], {0, 6, 10, 8}));
  for (HRGN r : {a, b, d, whole, hole}) DeleteObject(r);
}

TEST(Region, QueriesOffsetAndSet) {
  HRGN r = CreateRectRgn(10, 20, 0, 0);  // corners are ordered
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_TRUE(Same(box, {0, 0, 10, 20}));
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_FALSE(PtInRegion(r, 10, 5));  // right edge excluded
  RECT inside{9, 19, 30, 30}, outside{10, 0, 20, 5};
  EXPECT_TRUE(RectInRegion(r, &inside));
  EXPECT_FALSE(RectInRegion(r, &outside));
  EXPECT_EQ(OffsetRgn(r, 5, -5), SIMPLEREGION);
  GetRgnBox(r, &box);
  EXPECT_TRUE(Same(box, {5, -5, 15, 15}));
  SetRectRgn(r, 0, 0, 0, 0);
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  DeleteObject(r);
  EXPECT_EQ(GetRgnBox(r, &box), ERROR);  // a deleted handle is refused, not used
}

TEST(Region, ShapesStayInsideTheirBoxAndAreSymmetric) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  RECT box;
  GetRgnBox(e, &box);
  EXPECT_TRUE(Same(box, {0, 0, 20, 10}));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 19 - x, 9 - y)) << x << "," << y;
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_TRUE(PtInRegion(e, 10, 5));

  HRGN rr = CreateRoundRectRgn(0, 0, 30, 20, 12, 10);
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_FALSE(PtInRegion(rr, 29, 19));
  EXPECT_TRUE(PtInRegion(rr, 0, 10));   // straight left edge
  EXPECT_TRUE(PtInRegion(rr, 15, 0));   // straight top edge
  EXPECT_TRUE(PtInRegion(rr, 29, 10));
  DeleteObject(e);
  DeleteObject(rr);
}

TEST(Region, PolygonFillModes) {
  // A pentagram: the centre is outside with ALTERNATE and inside with WINDING.
  const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 50, 50));
  EXPECT_TRUE(PtInRegion(wind, 50, 50));
  EXPECT_TRUE(PtInRegion(alt, 50, 10));
  // A triangle as the balloon pointer: pixels whose centres are inside.
  const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  RECT box;
  GetRgnBox(t, &box);
  EXPECT_TRUE(Same(box, {0, 0, 9, 9}));
  EXPECT_TRUE(PtInRegion(t, 8, 0));
  EXPECT_FALSE(PtInRegion(t, 9, 0));  // centre on the edge
  EXPECT_TRUE(PtInRegion(t, 0, 8));
  EXPECT_FALSE(PtInRegion(t, 1, 8));
  for (HRGN r : {alt, wind, t}) DeleteObject(r);
}

TEST(Region, RegionDataRoundTrip) {
  // Runs of one row each, as a bitmap-to-region builder writes them, in any order.
  struct {
    RGNDATAHEADER h;
    RECT r[3];
  } data{{32, RDH_RECTANGLES, 3, 0, {0, 0, 0, 0}}, {{2, 1, 5, 2}, {0, 0, 4, 1}, {4, 0, 8, 1}}};
  HRGN r = ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<const RGNDATA*>(&data));
  ASSERT_NE(r, nullptr);
  auto rects = GdiRegionRects(r);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(Same(rects[0], {0, 0, 8, 1}));  // touching runs merge
  EXPECT_TRUE(Same(rects[1], {2, 1, 5, 2}));
  DWORD need = GetRegionData(r, 0, nullptr);
  EXPECT_EQ(need, 32u + 2 * 16u);
  std::vector<char> buf(need);
  EXPECT_EQ(GetRegionData(r, need, reinterpret_cast<RGNDATA*>(buf.data())), need);
  HRGN back = ExtCreateRegion(nullptr, need, reinterpret_cast<RGNDATA*>(buf.data()));
  EXPECT_TRUE(EqualRgn(r, back));
  // A count larger than the buffer is refused instead of read past its end.
  data.h.nCount = 1000;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<const RGNDATA*>(&data)), nullptr);
  // No rectangles: an empty region.
  data.h.nCount = 0;
  HRGN empty = ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<const RGNDATA*>(&data));
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  for (HRGN x : {r, back, empty}) DeleteObject(x);
}

// A key-colour region of a checkerboard-like picture: many one-row runs in a few batches,
// ORed together, equal to the region built in one go.
TEST(Region, ManyRunsInBatchesEqualOneBuild) {
  std::vector<RECT> runs;
  for (int y = 0; y < 300; ++y)
    for (int x = (y % 3); x < 400; x += 7) runs.push_back({x, y, x + 3 + (y % 2), y + 1});
  auto make = [](const RECT* r, std::size_t n) {
    std::vector<char> buf(sizeof(RGNDATAHEADER) + n * sizeof(RECT));
    RGNDATAHEADER h{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(n), 0, {0, 0, 0, 0}};
    std::memcpy(buf.data(), &h, sizeof(h));
    std::memcpy(buf.data() + sizeof(h), r, n * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), reinterpret_cast<RGNDATA*>(buf.data()));
  };
  HRGN whole = make(runs.data(), runs.size());
  HRGN acc = CreateRectRgn(0, 0, 0, 0);
  for (std::size_t i = 0; i < runs.size(); i += 2000) {
    HRGN part = make(runs.data() + i, std::min<std::size_t>(2000, runs.size() - i));
    CombineRgn(acc, acc, part, RGN_OR);
    DeleteObject(part);
  }
  EXPECT_TRUE(EqualRgn(whole, acc));
  EXPECT_TRUE(PtInRegion(whole, 0, 0));
  EXPECT_FALSE(PtInRegion(whole, 3, 0));
  DeleteObject(whole);
  DeleteObject(acc);
}

// Polygon regions built over a window are the whole region cut to it, with both fill rules, for
// polygons inside the window and far beyond it; the build goes through the window's rows alone.
TEST(Region, PolygonRegionsBuiltOverAWindowAreTheWholeRegionCutToIt) {
  std::uint32_t seed = 29;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
  for (int round = 0; round < 400; ++round) {
    const int reach = round % 4 == 3 ? 1000 : 60;
    std::vector<POINT> pts;
    std::vector<INT> counts;
    for (int k = next(1, 3); k > 0; --k) {
      counts.push_back(next(0, 12));
      for (int i = 0; i < counts.back(); ++i) pts.push_back({next(-reach, reach), next(-reach, reach)});
    }
    if (pts.empty()) continue;
    const int mode = round % 2 ? WINDING : ALTERNATE;
    const RECT window{next(-40, 10), next(-40, 10), next(11, 50), next(11, 50)};
    HRGN whole = CreatePolyPolygonRgn(pts.data(), counts.data(), static_cast<int>(counts.size()), mode);
    HRGN box = CreateRectRgnIndirect(&window);
    CombineRgn(whole, whole, box, RGN_AND);
    gdi::ThreadRasterWork() = gdi::RasterWork{};
    HRGN cut = GdiCreatePolyPolygonRgnIn(pts.data(), counts.data(), static_cast<int>(counts.size()), mode, window);
    const gdi::RasterWork work = gdi::ThreadRasterWork();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(EqualRgn(whole, cut)) << "round " << round;
    EXPECT_LE(work.rows, static_cast<std::uint64_t>(window.bottom - window.top)) << "round " << round;
    DeleteObject(whole);
    DeleteObject(box);
    DeleteObject(cut);
  }
}

}  // namespace
