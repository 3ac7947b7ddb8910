#include "platform/gdi/LineScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/gdi/RasterWork.h"

namespace gdi {

namespace {

__extension__ typedef __int128 Wide;  // products of two 33-bit values

std::int64_t FloorDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<std::int64_t>(q);
}

}  // namespace

std::int64_t LineLength(LONG x0, LONG y0, LONG x1, LONG y1) {
  return std::max(std::llabs(std::int64_t{x1} - x0), std::llabs(std::int64_t{y1} - y0));
}

// Bresenham's walk along the major axis u, one pixel per step i; the minor axis v has moved
// k(i) = ceil((2 dv i - du) / (2 du)) times by step i, so the walk can start at the first step inside
// the window with the error term it would have had there.
void LinePixels(LONG x0, LONG y0, LONG x1, LONG y1, const RECT& window,
                const std::function<void(LONG x, LONG y, std::int64_t step)>& visit) {
  const std::int64_t dx = std::llabs(std::int64_t{x1} - x0), dy = std::llabs(std::int64_t{y1} - y0);
  const bool xMajor = dx >= dy;
  const std::int64_t du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
  if (du == 0) return;
  const std::int64_t u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0;
  const int su = (xMajor ? x0 < x1 : y0 < y1) ? 1 : -1, sv = (xMajor ? y0 < y1 : x0 < x1) ? 1 : -1;
  const std::int64_t uLo = xMajor ? window.left : window.top, uHi = xMajor ? window.right : window.bottom;
  const std::int64_t vLo = xMajor ? window.top : window.left, vHi = xMajor ? window.bottom : window.right;
  if (uLo >= uHi || vLo >= vHi) return;
  // Steps whose u lies in the window.
  std::int64_t first = su > 0 ? uLo - u0 : u0 - (uHi - 1), last = su > 0 ? (uHi - 1) - u0 : u0 - uLo;
  // Moves of v that keep it in the window, and the steps that have made that many.
  const std::int64_t kLo = sv > 0 ? vLo - v0 : v0 - (vHi - 1), kHi = sv > 0 ? (vHi - 1) - v0 : v0 - vLo;
  if (kHi < 0) return;
  if (dv == 0) {
    if (kLo > 0) return;
  } else {
    if (kLo > 0) first = std::max(first, FloorDiv(Wide{2} * du * kLo - du, Wide{2} * dv) + 1);
    last = std::min(last, FloorDiv(Wide{2} * du * kHi + du, Wide{2} * dv));
  }
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, du - 1);
  if (first > last) return;
  const std::int64_t k = -FloorDiv(Wide{du} - Wide{2} * dv * first, Wide{2} * du);
  std::int64_t err = static_cast<std::int64_t>(Wide{2} * dv - du + Wide{2} * dv * first - Wide{2} * du * k);
  std::int64_t u = u0 + su * first, v = v0 + sv * k;
  RasterWork& work = ThreadRasterWork();
  for (std::int64_t i = first; i <= last; ++i, u += su) {
    const LONG x = static_cast<LONG>(xMajor ? u : v), y = static_cast<LONG>(xMajor ? v : u);
    work.Pixels(y, x, std::int64_t{x} + 1);
    visit(x, y, i);
    if (err > 0) {
      v += sv;
      err -= 2 * du;
    }
    err += 2 * dv;
  }
}

// The pixels of one row are an interval (the shape is convex). It is found from the discs at the ends and
// the band between them; an end that falls near a pixel centre is settled by the pixel test itself, so
// that pixels whose centres lie on the edge fall as the test puts them.
void WideSegmentRows(Rows& rows, LONG top, POINT a, POINT b, int width, const RECT& window) {
  const double off = (width % 2) ? 0.5 : 0.0, r = width / 2.0, r2 = r * r;
  const double ax = a.x + off, ay = a.y + off, bx = b.x + off, by = b.y + off;
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy, band = r * std::sqrt(len2);
  RasterWork& work = ThreadRasterWork();
  auto inside = [&](std::int64_t x, std::int64_t y) {
    work.Pixels(y, x, x + 1);
    double px = static_cast<double>(x) + 0.5 - ax, py = static_cast<double>(y) + 0.5 - ay;
    double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    double qx = px - t * dx, qy = py - t * dy;
    return qx * qx + qy * qy < r2;
  };
  // How far the rounding of either computation can move an end, in pixels: well below this from a pixel
  // centre, the pixel falls the same way in both.
  const double fuzz = 1e-6 + 1e-12 * (std::abs(ax) + std::abs(ay) + std::abs(bx) + std::abs(by) + r);
  auto Clear = [fuzz](double end) { return std::abs(end - std::round(end)) > fuzz; };
  const std::int64_t wl = window.left, wr = window.right;
  const std::int64_t fromY = std::max<std::int64_t>({static_cast<std::int64_t>(std::floor(std::min(ay, by) - r)), top,
                                                     window.top});
  const std::int64_t toY = std::min<std::int64_t>({static_cast<std::int64_t>(std::ceil(std::max(ay, by) + r)),
                                                   std::int64_t{top} + static_cast<std::int64_t>(rows.size()) - 1,
                                                   std::int64_t{window.bottom} - 1});
  constexpr double kNone = std::numeric_limits<double>::infinity();
  for (std::int64_t y = fromY; y <= toY; ++y) {
    work.Row(y);
    // Offsets px = x + 0.5 - ax of the centres inside, as an interval (lo, hi).
    const double py = static_cast<double>(y) + 0.5 - ay;
    double lo = kNone, hi = -kNone;
    auto unite = [&](double from, double to) {
      if (from > to) return;
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    };
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{dx, dy}}) {
      const double s = r2 - (py - cy) * (py - cy);
      if (s > 0) unite(cx - std::sqrt(s), cx + std::sqrt(s));
    }
    if (len2 > 0) {
      double from = -kNone, to = kNone;
      // Between the ends: 0 <= px dx + py dy <= len2.
      if (dx != 0) {
        const double p = -py * dy / dx, q = (len2 - py * dy) / dx;
        from = std::max(from, std::min(p, q));
        to = std::min(to, std::max(p, q));
      } else if (py * dy < 0 || py * dy > len2) {
        to = -kNone;
      }
      // Nearer the line than r: |px dy - py dx| < r sqrt(len2).
      if (dy != 0) {
        const double p = (py * dx - band) / dy, q = (py * dx + band) / dy;
        from = std::max(from, std::min(p, q));
        to = std::min(to, std::max(p, q));
      } else if (std::abs(py * dx) >= band) {
        to = -kNone;
      }
      unite(from, to);
    }
    if (lo > hi) continue;
    // Pixel x is inside when loX < x < hiX; an end that falls on a whole number is settled by the test.
    const double loX = lo + ax - 0.5, hiX = hi + ax - 0.5;
    const std::int64_t first = static_cast<std::int64_t>(std::floor(loX)) + 1;
    const std::int64_t last = static_cast<std::int64_t>(std::ceil(hiX)) - 1;
    if (last < wl - 1 || first > wr) continue;
    std::int64_t f = wl, l = wr - 1;
    if (first >= wl - 1) {
      f = std::max(first, wl);
      if (!Clear(loX)) {
        while (f > wl && inside(f - 1, y)) --f;
        while (f < wr && f <= last + 1 && !inside(f, y)) ++f;
      }
    }
    if (last <= wr) {
      l = std::min(last, wr - 1);
      if (!Clear(hiX)) {
        while (l < wr - 1 && inside(l + 1, y)) ++l;
        while (l >= wl && l >= first - 1 && !inside(l, y)) --l;
      }
    }
    if (f > l || f >= wr || l < wl) continue;
    rows[static_cast<std::size_t>(y - top)].push_back({static_cast<LONG>(f), static_cast<LONG>(l + 1)});
    work.Pixels(y, f, l + 1);
  }
}

}  // namespace gdi
