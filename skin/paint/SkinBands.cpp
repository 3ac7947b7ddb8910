/*
 * Cuts a rectangle into row or column bands as a BandRule describes, and fills each band with a
 * lightened or darkened shade of one colour. FillBands derives the extent, step and half-point,
 * takes each band's intensity from the tent or ramp law, clamps it to the rule's range and turns
 * it into a shade amount. BandRect gives each band's rectangle, and RowEdges narrows it for row
 * shapes. Coordinates are computed in 64 bits and clamped to int only at the end, and every fill
 * is clipped to the caller's rectangle.
 */
#include "skin/paint/SkinBands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skin/paint/SkinColor.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

int ToCoord(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int64_t Trunc(double v) {
  return static_cast<std::int64_t>(v);
}

std::int64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? a - b : b - a;
}

// The shape factor: 1 in the middle band, falling towards 0 at the ends.
double Centre(std::int64_t i, std::int64_t half) {
  // Example: half 30 gives 1 at i = 30, about 0.71 at i = 15 or 45, and 0 at i = 0 or 60.
  if (half == 0) return 0.0;
  return std::cos(kHalfPi * static_cast<double>(Distance(i, half)) / static_cast<double>(half));
}

struct Extent {
  std::int64_t n;     // banded extent: H or W
  std::int64_t N;     // loop length
  std::int64_t last;  // last band index
  std::int64_t half;
  std::int64_t step;
};

Extent ExtentOf(const RECT& rc, const BandRule& rule) {
  Extent e{};
  e.n = rule.axis == BandAxis::Rows ? std::int64_t{rc.bottom} - rc.top : std::int64_t{rc.right} - rc.left;
  e.N = e.n + rule.lengthExtra;
  e.last = e.n + rule.lastOffset;
  e.half = rule.overN ? e.N / 2 : e.n / 2 + rule.halfExtra;
  const std::int64_t base = rule.overN ? e.N : e.n;
  // Example: rows with H = 60, lastOffset -1, divisor 20 and limit 3 give last 59, half 30 and
  // step 3. With H = 10, 10 / 20 is 0, which is raised to a step of 1.
  e.step = std::clamp<std::int64_t>(base / rule.divisor, 1, rule.limit);
  return e;
}

// Left and right edges of a row band closing at index i.
void RowEdges(const RECT& rc, const BandRule& rule, const Extent& e, std::int64_t i, std::int64_t& x0,
              std::int64_t& x1) {
  const std::int64_t left = rc.left, right = rc.right, H = e.n, N = e.N;
  const double h = static_cast<double>(H);
  const double halfH = static_cast<double>(H / 2);
  const double c = Centre(i, e.half);
  x0 = left;
  x1 = right;
  switch (rule.shape) {
    case BandShape::Full:
    case BandShape::Shrink201:
      return;
    case BandShape::Lens17: {
      // At the middle c is 1 and the inset is about 0; at the ends c is 0 and both edges move in
      // by H / 2. Example: H = 20, i = 5 and half 10 give c of about 0.71 and an inset of trunc(10
      // - 7.07) = 2.
      const std::int64_t y = Trunc(halfH - c * h / 2);
      x0 = left + y;
      x1 = right - y;
      return;
    }
    case BandShape::Lens47: {
      const std::int64_t y = Trunc(halfH - c * h * 5 / 12);
      x0 = left + y;
      x1 = right - y;
      return;
    }
    case BandShape::Lean27: {
      const std::int64_t z = Trunc(halfH - c * h / 3);
      x0 = left + H / 2 - z;
      x1 = right - z;
      return;
    }
    case BandShape::Lean37:
    case BandShape::Lean107: {
      const std::int64_t v = Trunc(c * h / 3);
      // Only Lean37 moves the left edge, by 1.05 times v. The right edge sits H / 2 in at the
      // ends, where v is 0, and comes back to about right near the middle, where v is about H / 3.
      if (rule.shape == BandShape::Lean37) x0 = left + Trunc(static_cast<double>(v) * 1.05);
      x1 = right + v * 3 / 2 - H / 2;
      return;
    }
    case BandShape::Pinch57:
    case BandShape::Hook77: {
      const std::int64_t v = Trunc(c * static_cast<double>(N) / 2);
      x0 = left + v;
      if (rule.shape == BandShape::Hook77) {
        // In the first half of N, the left edge sits 1.5 times (N / 2 - v) in from left; from N /
        // 2 on it stays at left.
        x0 = i < N / 2 ? Trunc(static_cast<double>(left) + static_cast<double>(N / 2 - v) * 1.5) : left;
      }
      x1 = right - v;
      return;
    }
    case BandShape::Barrel88: {
      const std::int64_t v = Trunc(c * h / 5);
      x0 = left + v;
      x1 = right - v;
      return;
    }
    case BandShape::Wedge921:
      // Wedges move an edge in by H - i, which is H at index 0 and nothing at index H, so the
      // bands widen steadily down the rows.
      x0 = left + H - i;
      return;
    case BandShape::Wedge1021:
      x1 = right + i - H;
      return;
    case BandShape::Wedge121:
      x0 = left + H - i;
      x1 = right + i - H;
      return;
    case BandShape::ButtonInset: {
      const std::int64_t inset = i == H ? 2 : (i == 1 || i == H - 1) ? 1 : 0;
      x0 = left + inset;
      x1 = right - inset;
      return;
    }
    case BandShape::QuarterLens: {
      const std::int64_t v = Trunc(static_cast<double>(e.half) - c * static_cast<double>(N) / 4);
      x0 = left + v;
      x1 = right - v;
      return;
    }
  }
}

RECT BandRect(const RECT& rc, const BandRule& rule, const Extent& e, std::int64_t prev, std::int64_t i) {
  if (rule.axis == BandAxis::Columns) {
    std::int64_t y0 = rc.top, y1 = rc.bottom;
    if (rule.shape == BandShape::Shrink201 && e.n != 0) {
      const double w = static_cast<double>(e.n);
      // The integer halving comes after the truncation: d is 0 at i = 0 and rises to w / 2 at i =
      // w. Example: w = 100 and i = 50 give trunc(29.3) / 2 = 14.
      const std::int64_t d = Trunc(w - std::cos(kHalfPi * static_cast<double>(i) / w) * w) / 2;
      y0 += d;
      y1 -= d;
    }
    return {ToCoord(rc.left + prev), ToCoord(y0), ToCoord(rc.left + i), ToCoord(y1)};
  }
  std::int64_t x0 = 0, x1 = 0;
  // The edges can cross, for instance Wedge121 on a rectangle narrower than 2 * (H - i); FillSolid
  // then paints nothing for that band.
  RowEdges(rc, rule, e, i, x0, x1);
  return {ToCoord(x0), ToCoord(rc.top + prev), ToCoord(x1), ToCoord(rc.top + i)};
}

}  // namespace

int TentIntensity(std::int64_t i, std::int64_t half) {
  // One band over a one-pixel extent: it is an end, so it gets the end value.
  if (half == 0) return 255;
  // Example: half 30 gives 255 at i = 0, 127 at i = 15 and 0 at i = 30; the cap holds the value at
  // 255 from i = 60 on.
  return static_cast<int>(std::min<std::int64_t>(Distance(i, half) * 255 / half, 255));
}

int RampIntensity(std::int64_t i, std::int64_t n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::clamp<std::int64_t>((n - i) * 255 / n, 0, 255));
}

int BandAmountOf(BandAmount amount, int w) {
  switch (amount) {
    case BandAmount::W:
      return w;
    case BandAmount::InvW:
      return 255 - w;
    case BandAmount::InvWTwoThirds:
      return (255 - w) * 2 / 3;
    case BandAmount::WTwoThirds:
      return w * 2 / 3;
    case BandAmount::InvWHalf:
      return (255 - w) / 2;
    case BandAmount::WHalf:
      return w / 2;
    case BandAmount::InvWThreeFifths:
      return (765 - 3 * w) / 5;
    case BandAmount::WFourFifths:
      return w * 4 / 5;
  }
  return 0;
}

void FillSolid(HDC dc, const RECT& rc, COLORREF colour, const RECT* bounds) {
  RECT part = rc;
  if (bounds != nullptr) {
    part.left = std::max(part.left, bounds->left);
    part.top = std::max(part.top, bounds->top);
    part.right = std::min(part.right, bounds->right);
    part.bottom = std::min(part.bottom, bounds->bottom);
  }
  // A band that is empty or inverted after clipping draws nothing and creates no brush.
  if (part.right <= part.left || part.bottom <= part.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(dc, brush);
  FillRect(dc, &part, brush);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void FillBands(HDC dc, COLORREF colour, const RECT& rc, const BandRule& rule) {
  const Extent e = ExtentOf(rc, rule);
  // This happens for an inverted rectangle, or for an extent of 0 with a negative lastOffset.
  if (e.last < 0) return;
  std::int64_t prev = 0;
  // The lambda moves prev forward, so each band starts where the previous one closed. Intensity is
  // taken at the closing index, not at the band's middle.
  auto band = [&](std::int64_t i) {
    const int raw = rule.law == BandLaw::Tent ? TentIntensity(i, e.half) : RampIntensity(i, e.N);
    const int w = std::clamp(raw, rule.low, rule.high);
    const int a = BandAmountOf(rule.amount, w);
    const COLORREF shade = rule.lighten ? SkinLightenColor(colour, a) : SkinDarkenColor(colour, a);
    FillSolid(dc, BandRect(rc, rule, e, prev, i), shade, &rc);
    prev = i;
  };
  // Bands close at the positive multiples of the step and at the last index.
  for (std::int64_t i = e.step; i < e.last; i += e.step) band(i);
  // Example: H = 10, lastOffset -1 and divisor 20 give step 1, so bands close at 1 to 8 and then
  // at 9, and rows 9 to 10 get no band. When last is 0, no band is drawn at all.
  if (e.last > 0) band(e.last);
}
