// Filled polygons and stroked lines: the same pixels as a plain scan over the whole shape (kept below as
// the reference: every edge tested on every row, every pixel of a wide segment's box tested), and work
// only inside the picture however far a shape reaches beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/gdi/RasterWork.h"

namespace {

using Polys = std::vector<std::vector<POINT>>;

// A picture as characters: '#' black, 'r' red, '.' anything else.
std::string Chars(const Canvas32& cv, int w, int h) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s += cv.At(x, y) == kBlack ? '#' : cv.At(x, y) == kRed ? 'r' : '.';
    s += '\n';
  }
  return s;
}

// What the reference paints, through the same logical-to-picture offset and clip as the drawing.
class Grid {
 public:
  Grid(int w, int h, POINT offset, RECT clip) : w_(w), h_(h), offset_(offset), clip_(clip), cells_(w * h, '.') {}
  void Put(long x, long y, char c) {
    x += offset_.x;
    y += offset_.y;
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
    cells_[y * w_ + x] = c;
  }
  std::string Text() const {
    std::string s;
    for (int y = 0; y < h_; ++y) s += cells_.substr(y * w_, w_) + '\n';
    return s;
  }

 private:
  int w_, h_;
  POINT offset_;
  RECT clip_;
  std::string cells_;
};

namespace reference {

void Polygon(const Polys& polys, bool winding, Grid* g) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  LONG minY = 0, maxY = 0;
  bool any = false;
  for (const auto& poly : polys) {
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const POINT& a = poly[i];
      const POINT& b = poly[(i + 1) % poly.size()];
      if (!any) minY = maxY = a.y, any = true;
      minY = std::min({minY, a.y, b.y});
      maxY = std::max({maxY, a.y, b.y});
      if (a.y == b.y) continue;
      if (a.y < b.y) edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
      else edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
    }
  }
  std::vector<std::pair<double, int>> xs;
  for (LONG y = minY; any && y < maxY; ++y) {
    double sy = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      if (sy < e.y0 || sy >= e.y1) continue;
      xs.push_back({e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += winding ? xs[i].second : 1;
      if (winding ? wind == 0 : (wind & 1) == 0) continue;
      LONG x0 = static_cast<LONG>(std::ceil(xs[i].first - 0.5));
      LONG x1 = static_cast<LONG>(std::ceil(xs[i + 1].first - 0.5));
      for (LONG x = x0; x < x1; ++x) g->Put(x, y, '#');
    }
  }
}

void Line(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& visit) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0, x = x0, y = y0; i < dx; ++i, x += sx) {
      visit(x, y);
      if (err > 0) y += sy, err -= 2 * dx;
      err += 2 * dy;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0, y = y0, x = x0; i < dy; ++i, y += sy) {
      visit(x, y);
      if (err > 0) x += sx, err -= 2 * dy;
      err += 2 * dx;
    }
  }
}

// A thin pen, its dashes running on from segment to segment; gaps take the background when opaque.
void ThinPolyline(const std::vector<POINT>& pts, bool closed, const std::vector<int>& dash, bool opaque, Grid* g) {
  int n = static_cast<int>(pts.size()), segs = closed ? n : n - 1, phase = 0;
  for (int i = 0; i < segs; ++i) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % n];
    Line(a.x, a.y, b.x, b.y, [&](int x, int y) {
      bool on = true;
      if (!dash.empty()) {
        int total = 0;
        for (int d : dash) total += d;
        int pos = phase % total, k = 0;
        while (pos >= dash[k]) pos -= dash[k++];
        on = (k % 2) == 0;
        ++phase;
      }
      if (on) g->Put(x, y, '#');
      else if (opaque) g->Put(x, y, 'r');
    });
  }
}

// Pixels whose centres lie within width / 2 of a segment (round ends), for each segment.
void WidePolyline(const std::vector<POINT>& pts, bool closed, int w, Grid* g) {
  int n = static_cast<int>(pts.size()), segs = closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    const POINT& a0 = pts[i];
    const POINT& b0 = pts[(i + 1) % n];
    double off = (w % 2) ? 0.5 : 0.0, r = w / 2.0;
    double ax = a0.x + off, ay = a0.y + off, bx = b0.x + off, by = b0.y + off;
    double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    int minX = static_cast<int>(std::floor(std::min(ax, bx) - r)), maxX = static_cast<int>(std::ceil(std::max(ax, bx) + r));
    int minY = static_cast<int>(std::floor(std::min(ay, by) - r)), maxY = static_cast<int>(std::ceil(std::max(ay, by) + r));
    for (int y = minY; y <= maxY; ++y) {
      int first = 0, last = -1;
      bool any = false;
      for (int x = minX; x <= maxX; ++x) {
        double px = x + 0.5 - ax, py = y + 0.5 - ay;
        double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
        double qx = px - t * dx, qy = py - t * dy;
        if (qx * qx + qy * qy < r * r) {
          if (!any) first = x, any = true;
          last = x;
        }
      }
      for (int x = first; any && x <= last; ++x) g->Put(x, y, '#');
    }
  }
}

// The span of row y of a rectangle, a round rectangle (corners of rw x rh) or an ellipse inscribed in rc:
// pixels whose centres lie inside, right and bottom exclusive. The layer's rule, row by row.
bool BoxedRow(int kind, const RECT& rc, long rw, long rh, long y, long* x0, long* x1) {
  auto ellipse = [](const RECT& r, long row, long* a0, long* a1) {
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double a = (double(r.right) - r.left) / 2, b = (double(r.bottom) - r.top) / 2;
    const double dy = (row + 0.5 - cy) / b, q = 1.0 - dy * dy;
    if (q < 0) return false;
    const double half = a * std::sqrt(q);
    *a0 = std::max<long>(static_cast<long>(std::ceil(cx - half - 0.5)), r.left);
    *a1 = std::min<long>(static_cast<long>(std::floor(cx + half - 0.5)) + 1, r.right);
    return *a0 < *a1;
  };
  if (rc.left >= rc.right || y < rc.top || y >= rc.bottom) return false;
  if (kind == 2) return ellipse(rc, y, x0, x1);
  long inL = 0, inR = 0;
  if (kind == 1) {
    const long width = rc.right - rc.left, height = rc.bottom - rc.top;
    const long cw = std::min(std::labs(rw), width), ch = std::min(std::labs(rh), height);
    const long i = y - rc.top;
    long ey = -1;
    if (cw > 1 && ch > 1) ey = i < ch / 2 ? i : height - i <= ch / 2 ? ch - (height - i) : -1;
    if (ey >= 0) {
      long c0, c1;
      if (!ellipse(RECT{0, 0, static_cast<LONG>(cw), static_cast<LONG>(ch)}, ey, &c0, &c1)) return false;
      inL = c0;
      inR = cw - c1;
    }
  }
  *x0 = rc.left + inL;
  *x1 = rc.right - inR;
  return *x0 < *x1;
}

// A boxed shape as the layer fills it: without a pen the inside reaches one pixel short of the right and
// bottom sides; with a pen of width w the ring between the shape and the shape inset by w (its corners
// sizes less 2w) takes the pen, the inset shape the brush ('p' and 'b').
void BoxedShape(int kind, RECT rc, long rw, long rh, int penWidth, Grid* g) {
  rc = {std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
        std::max(rc.top, rc.bottom)};
  for (long y = rc.top; y < rc.bottom; ++y) {
    long x0, x1, i0 = 0, i1 = 0;
    if (penWidth <= 0) {
      const RECT in{rc.left, rc.top, rc.right - 1, rc.bottom - 1};
      if (BoxedRow(kind, in, rw, rh, y, &x0, &x1))
        for (long x = x0; x < x1; ++x) g->Put(x, y, 'b');
      continue;
    }
    const long w = penWidth;
    const RECT in{rc.left + penWidth, rc.top + penWidth, rc.right - penWidth, rc.bottom - penWidth};
    const bool inside = BoxedRow(kind, in, rw - 2 * w, rh - 2 * w, y, &i0, &i1);
    if (BoxedRow(kind, rc, rw, rh, y, &x0, &x1)) {
      for (long x = x0; x < x1; ++x)
        if (!inside || x < i0 || x >= i1) g->Put(x, y, 'p');
    }
    for (long x = i0; inside && x < i1; ++x) g->Put(x, y, 'b');
  }
}

}  // namespace reference

class Random {
 public:
  explicit Random(std::uint32_t seed) : s_(seed) {}
  int In(int lo, int hi) {  // [lo, hi]
    s_ = s_ * 1103515245u + 12345u;
    return lo + static_cast<int>((s_ >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  }

 private:
  std::uint32_t s_;
};

std::vector<POINT> RandomPoints(Random& rnd, int n, int lo, int hi) {
  std::vector<POINT> pts;
  for (int i = 0; i < n; ++i) pts.push_back({rnd.In(lo, hi), rnd.In(lo, hi)});
  return pts;
}

// Half the rounds draw through a viewport offset and a clip rectangle.
struct Placement {
  POINT offset{0, 0};
  RECT clip{0, 0, 0, 0};
};

Placement Place(HDC dc, int round, int w, int h) {
  Placement p{{0, 0}, {0, 0, w, h}};
  if (round % 2 == 0) return p;
  p.offset = {3, -2};
  p.clip = {5, 3, w - 7, h - 5};
  SetViewportOrgEx(dc, p.offset.x, p.offset.y, nullptr);
  HRGN r = CreateRectRgn(p.clip.left, p.clip.top, p.clip.right, p.clip.bottom);
  SelectClipRgn(dc, r);
  DeleteObject(r);
  return p;
}

constexpr int kW = 40, kH = 30;

TEST(FillStroke, PolygonsCoverWhatAScanOfEveryEdgeOnEveryRowCovers) {
  Random rnd(7);
  for (int round = 0; round < 600; ++round) {
    Polys polys;
    // Some reach far beyond the picture on every side.
    const int reach = round % 8 == 7 ? 2000 : 0;
    for (int k = rnd.In(1, 3); k > 0; --k) polys.push_back(RandomPoints(rnd, rnd.In(3, 10), -15 - reach, 55 + reach));
    const bool winding = round % 4 >= 2;
    Canvas32 cv(kW, kH);
    const Placement at = Place(cv.dc(), round, kW, kH);
    SetPolyFillMode(cv.dc(), winding ? WINDING : ALTERNATE);
    SelectObject(cv.dc(), GetStockObject(NULL_PEN));
    SelectObject(cv.dc(), GetStockObject(BLACK_BRUSH));
    std::vector<POINT> all;
    std::vector<INT> counts;
    for (const auto& p : polys) all.insert(all.end(), p.begin(), p.end()), counts.push_back(static_cast<INT>(p.size()));
    ASSERT_TRUE(PolyPolygon(cv.dc(), all.data(), counts.data(), static_cast<int>(counts.size())));
    Grid want(kW, kH, at.offset, at.clip);
    reference::Polygon(polys, winding, &want);
    ASSERT_EQ(Chars(cv, kW, kH), want.Text()) << "round " << round;
  }
}

TEST(FillStroke, ThinLinesAndTheirDashesAreThePixelsOfTheWholeLine) {
  const struct {
    UINT style;
    std::vector<int> dash;
  } pens[] = {{PS_SOLID, {}}, {PS_DASH, {18, 6}}, {PS_DOT, {3, 3}}, {PS_DASHDOT, {9, 6, 3, 6}},
              {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  Random rnd(11);
  for (int round = 0; round < 500; ++round) {
    const auto& pen = pens[round % 5];
    // Most lines reach far beyond the picture, some a long way.
    const int reach = round % 10 == 9 ? 30000 : 200;
    const std::vector<POINT> pts = RandomPoints(rnd, rnd.In(2, 5), -reach, reach);
    const bool closed = round % 3 == 0, opaque = round % 4 < 2;
    Canvas32 cv(kW, kH);
    const Placement at = Place(cv.dc(), round / 5, kW, kH);
    HPEN p = CreatePen(static_cast<int>(pen.style), round % 7 == 0 ? 0 : 1, kBlack);
    SelectObject(cv.dc(), p);
    SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
    SetBkMode(cv.dc(), opaque ? OPAQUE : TRANSPARENT);
    SetBkColor(cv.dc(), kRed);
    if (closed) Polygon(cv.dc(), pts.data(), static_cast<int>(pts.size()));
    else Polyline(cv.dc(), pts.data(), static_cast<int>(pts.size()));
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(p);
    Grid want(kW, kH, at.offset, at.clip);
    reference::ThinPolyline(pts, closed, pen.dash, opaque, &want);
    ASSERT_EQ(Chars(cv, kW, kH), want.Text()) << "round " << round;
  }
}

TEST(FillStroke, WidePensCoverWhatATestOfEveryPixelOfTheirBoxCovers) {
  Random rnd(13);
  for (int round = 0; round < 600; ++round) {
    // Some pens wider than the picture, from far outside it.
    const bool far = round % 7 == 3;
    std::vector<POINT> pts = RandomPoints(rnd, rnd.In(2, 5), far ? -400 : -25, far ? 400 : 65);
    // Segments whose lengths are whole numbers put pixel centres exactly on the pen's edge.
    if (round % 5 == 0) {
      static const POINT kSteps[] = {{3, 4}, {6, 8}, {-8, 6}, {5, -12}, {12, 5}, {0, 7}, {9, 0}};
      const POINT s = kSteps[round / 5 % 7];
      pts = {{rnd.In(0, 30), rnd.In(0, 20)}};
      pts.push_back({pts[0].x + s.x, pts[0].y + s.y});
    }
    const int width = rnd.In(2, far ? 90 : 14);
    const bool closed = round % 3 == 0;
    Canvas32 cv(kW, kH);
    const Placement at = Place(cv.dc(), round, kW, kH);
    HPEN p = CreatePen(PS_SOLID, width, kBlack);
    SelectObject(cv.dc(), p);
    SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
    if (closed) Polygon(cv.dc(), pts.data(), static_cast<int>(pts.size()));
    else Polyline(cv.dc(), pts.data(), static_cast<int>(pts.size()));
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(p);
    Grid want(kW, kH, at.offset, at.clip);
    reference::WidePolyline(pts, closed, width, &want);
    ASSERT_EQ(Chars(cv, kW, kH), want.Text()) << "round " << round << " width " << width;
  }
}

// Rectangles, round rectangles and ellipses cut by the clip are the same pixels as on a picture that holds
// them whole.
TEST(FillStroke, BoxedShapesCutByTheClipAreTheWholeShapesPixels) {
  constexpr int kMargin = 40;
  Random rnd(19);
  for (int round = 0; round < 600; ++round) {
    const std::vector<POINT> corners = RandomPoints(rnd, 2, -15, 55);
    const int penWidth = round % 5 == 4 ? -1 : rnd.In(1, 6), rw = rnd.In(-20, 30), rh = rnd.In(-20, 30);
    auto draw = [&](HDC dc) {
      HPEN pen = penWidth > 0 ? CreatePen(PS_SOLID, penWidth, kRed) : nullptr;
      SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      const POINT a = corners[0], b = corners[1];
      if (round % 3 == 0) Rectangle(dc, a.x, a.y, b.x, b.y);
      else if (round % 3 == 1) RoundRect(dc, a.x, a.y, b.x, b.y, rw, rh);
      else Ellipse(dc, a.x, a.y, b.x, b.y);
      SelectObject(dc, GetStockObject(BLACK_PEN));
      if (pen) DeleteObject(pen);
    };
    Canvas32 cv(kW, kH);
    const Placement at = Place(cv.dc(), round, kW, kH);
    draw(cv.dc());
    Canvas32 whole(kW + 2 * kMargin, kH + 2 * kMargin);
    SetViewportOrgEx(whole.dc(), kMargin + at.offset.x, kMargin + at.offset.y, nullptr);
    draw(whole.dc());
    std::string want;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool in = x >= at.clip.left && x < at.clip.right && y >= at.clip.top && y < at.clip.bottom;
        const COLORREF px = in ? whole.At(x + kMargin, y + kMargin) : kWhite;
        want += px == kBlack ? '#' : px == kRed ? 'r' : '.';
      }
      want += '\n';
    }
    ASSERT_EQ(Chars(cv, kW, kH), want) << "round " << round;
  }
}

// Rectangles, round rectangles and ellipses with and without pens, copied and XORed onto the picture:
// each pixel of the ring takes the pen once, each of the inset shape the brush once.
TEST(FillStroke, BoxedShapesAreTheirRingAndTheirInsideEachPaintedOnce) {
  constexpr COLORREF kBlue = RGB(0, 0, 255);
  Random rnd(23);
  for (int round = 0; round < 3000; ++round) {
    const int kind = round % 3;
    const std::vector<POINT> corners = RandomPoints(rnd, 2, -15, 55);
    const int penWidth = round % 7 == 6 ? 0 : rnd.In(1, 7);
    const int rw = rnd.In(-30, 40), rh = rnd.In(-30, 40);
    const bool xored = round % 4 >= 2, brushed = round % 11 != 10;
    Canvas32 cv(kW, kH);
    const Placement at = Place(cv.dc(), round / 3, kW, kH);
    HPEN pen = penWidth ? CreatePen(PS_SOLID, penWidth, kRed) : nullptr;
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(cv.dc(), pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    SelectObject(cv.dc(), brushed ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    SetROP2(cv.dc(), xored ? R2_XORPEN : R2_COPYPEN);
    const POINT a = corners[0], b = corners[1];
    if (kind == 0) Rectangle(cv.dc(), a.x, a.y, b.x, b.y);
    else if (kind == 1) RoundRect(cv.dc(), a.x, a.y, b.x, b.y, rw, rh);
    else Ellipse(cv.dc(), a.x, a.y, b.x, b.y);
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    SelectObject(cv.dc(), GetStockObject(WHITE_BRUSH));
    if (pen) DeleteObject(pen);
    DeleteObject(brush);
    Grid want(kW, kH, at.offset, at.clip);
    reference::BoxedShape(kind, RECT{a.x, a.y, b.x, b.y}, kind == 1 ? rw : 0, kind == 1 ? rh : 0, penWidth, &want);
    std::string wanted = want.Text();
    if (!brushed) std::replace(wanted.begin(), wanted.end(), 'b', '.');
    const COLORREF penInk = xored ? kRed ^ kWhite : kRed, brushInk = xored ? kBlue ^ kWhite : kBlue;
    std::string got;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const COLORREF px = cv.At(x, y);
        got += px == kWhite ? '.' : px == penInk ? 'p' : px == brushInk ? 'b' : '?';
      }
      got += '\n';
    }
    ASSERT_EQ(got, wanted) << "round " << round << " kind " << kind << " pen " << penWidth << " corners " << a.x << ","
                           << a.y << " " << b.x << "," << b.y << " round corners " << rw << "x" << rh;
  }
}

// Shapes that reach over the whole 16-bit range, drawn on a 200 x 100 picture: the fill and the strokes
// go through the picture's rows only, and look at no pixel outside it.
TEST(FillStroke, ShapesFarBeyondThePictureWorkOnlyInsideIt) {
  constexpr int kPw = 200, kPh = 100;
  Random rnd(17);
  std::vector<POINT> polygon = RandomPoints(rnd, 65535, -32768, 32767);
  // Ten lines 1,000 pixels wide and 5,000 long, in every direction, their middles some 500 pixels off the
  // picture's centre: an edge of each crosses the picture.
  std::vector<POINT> lines;
  for (int i = 0; i < 10; ++i) {
    const double angle = i * 0.314, off = 480 + i * 8;
    const double cx = 100 - std::sin(angle) * off, cy = 50 + std::cos(angle) * off;
    lines.push_back({static_cast<LONG>(cx - std::cos(angle) * 2500), static_cast<LONG>(cy - std::sin(angle) * 2500)});
    lines.push_back({static_cast<LONG>(cx + std::cos(angle) * 2500), static_cast<LONG>(cy + std::sin(angle) * 2500)});
  }
  const struct {
    const char* what;
    int fillMode;
    int penWidth;  // 0: no pen
    bool lines;
    std::uint64_t rows, pixels;  // the most the drawing may visit
  } cases[] = {
      {"polygon, alternate", ALTERNATE, 0, false, kPh, kPw * kPh},
      {"polygon, winding", WINDING, 0, false, kPh, kPw * kPh},
      {"ten wide lines", ALTERNATE, 1000, true, 10 * kPh, 10 * kPh * (kPw + 8)},
      {"polygon with a wide outline", ALTERNATE, 1000, false, kPh + 65535 * std::uint64_t{kPh},
       kPw * kPh + 65535 * std::uint64_t{kPh} * (kPw + 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas32 cv(kPw, kPh);
    SetPolyFillMode(cv.dc(), c.fillMode);
    HPEN pen = c.penWidth ? CreatePen(PS_SOLID, c.penWidth, kRed) : nullptr;
    SelectObject(cv.dc(), pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    SelectObject(cv.dc(), GetStockObject(BLACK_BRUSH));
    gdi::ThreadRasterWork() = gdi::RasterWork{};
    if (c.lines) {
      for (std::size_t i = 0; i < lines.size(); i += 2) {
        MoveToEx(cv.dc(), lines[i].x, lines[i].y, nullptr);
        LineTo(cv.dc(), lines[i + 1].x, lines[i + 1].y);
      }
    } else {
      ASSERT_TRUE(Polygon(cv.dc(), polygon.data(), static_cast<int>(polygon.size())));
    }
    const gdi::RasterWork work = gdi::ThreadRasterWork();
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    if (pen) DeleteObject(pen);
    EXPECT_GT(work.rows, 0u);
    EXPECT_LE(work.rows, c.rows);
    EXPECT_LE(work.pixels, c.pixels);
    EXPECT_GE(work.top, 0);
    EXPECT_LE(work.bottom, kPh);
    EXPECT_GE(work.left, 0);
    EXPECT_LE(work.right, kPw);
    // Something of each shape shows.
    EXPECT_GT(cv.Count(c.penWidth ? kRed : kBlack), 0);
    // The lines' pixels are those of the plain test over each line's box.
    if (c.lines) {
      Grid want(kPw, kPh, {0, 0}, {0, 0, kPw, kPh});
      for (std::size_t i = 0; i < lines.size(); i += 2) reference::WidePolyline({lines[i], lines[i + 1]}, false, 1000, &want);
      std::string got = Chars(cv, kPw, kPh);
      std::replace(got.begin(), got.end(), 'r', '#');
      EXPECT_EQ(got, want.Text());
    }
    const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(GdiSaveBitmapPng(cv.bitmap(), (dir + "/gdi_far_shapes_" + std::to_string(&c - cases) + ".png").c_str()));
  }
}

// Rectangles, round rectangles and ellipses a billion pixels across, one with its left edge in the picture:
// their rows are those of the picture, their outline falls where it would on a picture that held them.
TEST(FillStroke, BoxedShapesFarBeyondThePictureWorkOnlyInsideIt) {
  constexpr int kPw = 200, kPh = 100, kBig = 1000000000;
  const struct {
    const char* what;
    std::function<void(HDC)> draw;
    bool edgeInPicture;
  } cases[] = {
      {"rectangle", [](HDC dc) { Rectangle(dc, -kBig, -kBig, kBig, kBig); }, false},
      {"round rectangle", [](HDC dc) { RoundRect(dc, -kBig, -kBig, kBig, kBig, kBig, kBig); }, false},
      {"ellipse", [](HDC dc) { Ellipse(dc, -kBig, -kBig, kBig, kBig); }, false},
      {"rectangle from x = 100", [](HDC dc) { Rectangle(dc, 100, -kBig, 2 * kBig, kBig); }, true},
      {"round rectangle from x = 100", [](HDC dc) { RoundRect(dc, 100, -kBig, 2 * kBig, kBig, 8, 8); }, true},
      {"ellipse from x = 100", [](HDC dc) { Ellipse(dc, 100, -kBig, 2 * kBig + 100, kBig); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas32 cv(kPw, kPh);
    HPEN pen = CreatePen(PS_SOLID, 3, kRed);
    SelectObject(cv.dc(), pen);
    SelectObject(cv.dc(), GetStockObject(BLACK_BRUSH));
    gdi::ThreadRasterWork() = gdi::RasterWork{};
    c.draw(cv.dc());
    const gdi::RasterWork work = gdi::ThreadRasterWork();
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    // The shape and its inside, each once.
    EXPECT_GT(work.rows, 0u);
    EXPECT_LE(work.rows, 2u * kPh);
    EXPECT_LE(work.pixels, 2u * kPw * kPh);
    EXPECT_GE(work.top, 0);
    EXPECT_LE(work.bottom, kPh);
    EXPECT_GE(work.left, 0);
    EXPECT_LE(work.right, kPw);
    if (c.edgeInPicture) {
      EXPECT_EQ(cv.Picture(kRed, kPw, 1).find('#'), 100u);
      EXPECT_EQ(cv.At(99, 50), kWhite);
      EXPECT_EQ(cv.At(102, 50), kRed);
      EXPECT_EQ(cv.At(103, 50), kBlack);
    } else {
      EXPECT_EQ(cv.Count(kBlack), kPw * kPh);
    }
  }
}

// Thin lines across the picture from far outside look only at their pixels inside it.
TEST(FillStroke, ThinLinesFarBeyondThePictureWorkOnlyInsideIt) {
  Canvas32 cv(200, 100);
  SetBkMode(cv.dc(), OPAQUE);
  for (UINT style : {PS_SOLID, PS_DASHDOT}) {
    HPEN pen = CreatePen(static_cast<int>(style), 1, kBlack);
    SelectObject(cv.dc(), pen);
    gdi::ThreadRasterWork() = gdi::RasterWork{};
    const POINT far[] = {{-2000000000, -1000000000}, {2000000000, 1000000000}, {-30000, 99}, {30000, 0},
                         {150, -2000000000}, {50, 2000000000}};
    Polyline(cv.dc(), far, 6);
    const gdi::RasterWork work = gdi::ThreadRasterWork();
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    EXPECT_LE(work.pixels, 5u * 200u);
    EXPECT_GE(work.top, 0);
    EXPECT_LE(work.bottom, 100);
    EXPECT_GE(work.left, 0);
    EXPECT_LE(work.right, 200);
  }
  EXPECT_GT(cv.Count(kBlack), 200);
}

// Filled and stroked shapes, saved for people to look at.
TEST(FillStroke, Picture) {
  GdiSurface* s = GdiCreateSurface(400, 240);
  HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
  RECT all{0, 0, 400, 240};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HBRUSH fill = CreateSolidBrush(RGB(250, 200, 80));
  HPEN edge = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
  SelectObject(dc, fill);
  SelectObject(dc, edge);
  const POINT star[] = {{60, 10}, {95, 110}, {10, 45}, {110, 45}, {25, 110}};
  SetPolyFillMode(dc, ALTERNATE);
  Polygon(dc, star, 5);
  POINT star2[5];
  for (int i = 0; i < 5; ++i) star2[i] = {star[i].x + 120, star[i].y};
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, star2, 5);
  const POINT rings[] = {{250, 10}, {390, 10}, {390, 110}, {250, 110}, {280, 30}, {280, 90}, {360, 90}, {360, 30}};
  const INT counts[] = {4, 4};
  PolyPolygon(dc, rings, counts, 2);
  const struct {
    int width;
    UINT style;
    COLORREF colour;
    std::vector<POINT> pts;
  } strokes[] = {
      {9, PS_SOLID, RGB(200, 0, 0), {{20, 140}, {80, 230}, {120, 150}, {170, 220}}},
      {16, PS_SOLID, RGB(0, 120, 0), {{200, 150}, {200, 150}}},
      {6, PS_SOLID, RGB(0, 0, 200), {{230, 140}, {390, 170}, {240, 230}}},
      {1, PS_DASHDOT, RGB(0, 0, 0), {{-500, 235}, {900, 125}}},
      {1, PS_DOT, RGB(120, 0, 120), {{250, -400}, {330, 700}}},
  };
  for (const auto& st : strokes) {
    HPEN p = CreatePen(static_cast<int>(st.style), st.width, st.colour);
    SelectObject(dc, p);
    Polyline(dc, st.pts.data(), static_cast<int>(st.pts.size()));
    SelectObject(dc, edge);
    DeleteObject(p);
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(fill);
  DeleteObject(edge);
  DeleteDC(dc);
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(GdiSaveSurfacePng(s, (dir + "/gdi_fill_stroke.png").c_str()));
  GdiDestroySurface(s);
}

// Polygons that each keep their points in a block of their own fill as the reference scan does, and with
// a pen they draw what the same polygons in one block draw.
TEST(FillStroke, PolygonsInBlocksOfTheirOwnDrawAsInOneBlock) {
  Random rnd(11);
  for (int round = 0; round < 200; ++round) {
    Polys polys;
    const int reach = round % 4 == 3 ? 2000 : 0;
    for (int k = rnd.In(1, 4); k > 0; --k) polys.push_back(RandomPoints(rnd, rnd.In(1, 10), -15 - reach, 55 + reach));
    const bool winding = round % 4 >= 2;
    std::vector<const POINT*> parts;
    std::vector<POINT> all;
    std::vector<INT> counts;
    for (const auto& p : polys) {
      parts.push_back(p.data());
      all.insert(all.end(), p.begin(), p.end());
      counts.push_back(static_cast<INT>(p.size()));
    }
    Canvas32 own(kW, kH), shared(kW, kH);
    const Placement at = Place(own.dc(), round, kW, kH);
    Place(shared.dc(), round, kW, kH);
    for (HDC dc : {own.dc(), shared.dc()}) {
      SetPolyFillMode(dc, winding ? WINDING : ALTERNATE);
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
    }
    ASSERT_TRUE(GdiPolyPolygonParts(own.dc(), parts.data(), counts.data(), static_cast<int>(counts.size())));
    Grid want(kW, kH, at.offset, at.clip);
    reference::Polygon(polys, winding, &want);
    ASSERT_EQ(Chars(own, kW, kH), want.Text()) << "round " << round;
    HPEN pen = CreatePen(PS_SOLID, 1 + round % 3, kRed);
    for (HDC dc : {own.dc(), shared.dc()}) SelectObject(dc, pen);
    ASSERT_TRUE(GdiPolyPolygonParts(own.dc(), parts.data(), counts.data(), static_cast<int>(counts.size())));
    ASSERT_TRUE(PolyPolygon(shared.dc(), all.data(), counts.data(), static_cast<int>(counts.size())));
    for (HDC dc : {own.dc(), shared.dc()}) SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    ASSERT_EQ(Chars(own, kW, kH), Chars(shared, kW, kH)) << "round " << round;
  }
  // A polygon with points but no block, or a count below zero, is refused.
  const POINT three[] = {{0, 0}, {9, 0}, {0, 9}};
  const POINT* parts[] = {three, nullptr};
  const INT counts[] = {3, 3}, below[] = {3, -1};
  Canvas32 cv(kW, kH);
  EXPECT_FALSE(GdiPolyPolygonParts(cv.dc(), parts, counts, 2));
  EXPECT_FALSE(GdiPolyPolygonParts(cv.dc(), parts, below, 2));
  EXPECT_TRUE(GdiPolyPolygonParts(cv.dc(), parts, counts, 1));
}

}  // namespace
