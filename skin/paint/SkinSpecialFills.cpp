/*
 * Paints fills built from solid rectangles, band by band or strip by strip. FillCaptionBar walks
 * the caption height in bands, works out each band's corner insets and intensities, and passes the
 * band to one of two painters by style. FillDiamond narrows a middle piece toward the top and
 * bottom and paints the side pieces a slightly different shade. The strip fills lay fixed rows
 * over a base fill. Coordinates are worked out in 64-bit integers and clamped to int only when a
 * rectangle is built.
 */
#include "skin/paint/SkinSpecialFills.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "skin/paint/SkinBands.h"
#include "skin/paint/SkinColor.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

std::int64_t Trunc(double v) {
  return static_cast<std::int64_t>(v);
}

// Clamps to the int range so wide 64-bit sums cannot wrap when a rectangle is built.
int Coord(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void Piece(HDC dc, COLORREF colour, const RECT& rc, std::int64_t x0, std::int64_t y0, std::int64_t x1,
           std::int64_t y1, int amount) {
  FillSolid(dc, {Coord(x0), Coord(y0), Coord(x1), Coord(y1)}, SkinLightenColor(colour, amount), &rc);
}

// Rounds the caption's corners: the top rows and the last three rows are inset.
double CornerInset(std::int64_t i, std::int64_t H) {
  // Example: row 0 gets an inset of 6 and row 5 about 2.3. Three rows above the bottom the inset
  // is about 1.8, and the bottom row gets 4. All other rows get none.
  if (i <= 5) return (1.0 - std::sin(kHalfPi * static_cast<double>(i) / 12)) * 6;
  if (H - i <= 3) return (1.0 - std::sin(kHalfPi * static_cast<double>(H - i) / 8)) * 4;
  return 0.0;
}

// Pixels kept clear at the right for the buttons. A maximise box takes precedence over
// notifyOwner, and styles from 323 up reserve more in each case.
int Reserve(int style, SkinFrameTraits frame) {
  const bool wide = style >= 323;
  if (frame.maximiseBox) return wide ? 112 : 92;
  if (frame.notifyOwner) return wide ? 86 : 72;
  return wide ? 48 : 42;
}

struct CaptionBand {
  std::int64_t i, y0, y1, insetLeft, insetRight;
  int ramp, tent;
};

// Styles 321 and 322: a left block, the ramp or tent body, and a right part under the buttons.
void Caption321(HDC dc, COLORREF colour, const RECT& rc, int style, std::int64_t H, int r0,
                const CaptionBand& b) {
  const bool odd = style == 321;
  const std::int64_t left = rc.left, right = rc.right;
  const int first = odd ? b.ramp / 2 : b.ramp * 2 / 3;
  // The ramp's right boundary moves left going down the bar, from about 0.2H+r0 at the top to
  // 1.2H+r0 at the bottom. With H 20 and r0 42 that is roughly 46 to 66 pixels from the right.
  const std::int64_t x = Trunc((1.2 - std::cos(kHalfPi * static_cast<double>(b.i) / static_cast<double>(H))) *
                                   static_cast<double>(H) +
                               r0);
  const int w = std::clamp(odd ? b.ramp : b.tent, 10, 185);
  Piece(dc, colour, rc, std::max<std::int64_t>(b.insetLeft, 0), b.y0, left + 32, b.y1, first);
  Piece(dc, colour, rc, left + 32, b.y0, right - x, b.y1, odd ? (255 - w) * 2 / 3 : w * 2 / 3);
  const int w3 = odd ? std::max(std::min(w, 127), 20) : std::clamp(b.ramp, 10, 185);
  Piece(dc, colour, rc, right - x, b.y0, b.insetRight, b.y1, w3 * 2 / 3);
}

// Styles 323 and 324: the same bar with a curved step before the buttons.
void Caption323(HDC dc, COLORREF colour, const RECT& rc, int style, std::int64_t H, int r0,
                const CaptionBand& b) {
  const bool odd = style == 323;
  const std::int64_t left = rc.left, right = rc.right, half = H / 2;
  double c = 0.0;
  if (half != 0) {
    // c is 1 at the middle row and 0 at the top and bottom, so cc runs from 0 to H/2 and shifts
    // every boundary, which gives the curved step. The half check keeps a one-row bar from
    // dividing by zero.
    const double d = static_cast<double>(b.i > half ? b.i - half : half - b.i);
    c = std::cos(kHalfPi * d / static_cast<double>(half));
  }
  const std::int64_t cc = H / 2 - Trunc(c * static_cast<double>(H) / 2);
  const int first = odd ? b.ramp / 2 : b.ramp * 2 / 3;
  const int w = std::clamp(odd ? b.ramp : b.tent, 10, 185);
  const int body = odd ? (255 - w) * 2 / 3 : w * 2 / 3;
  const std::int64_t x2 = left + cc + 32, x3 = right - (r0 + 10) - H - cc, x4 = right + cc - r0;
  Piece(dc, colour, rc, b.insetLeft, b.y0, x2, b.y1, first);
  Piece(dc, colour, rc, x2, b.y0, x3, b.y1, body);
  const int third = odd ? std::max(std::min(w, 127), 20) : std::clamp(b.ramp, 10, 185) * 2 / 3;
  Piece(dc, colour, rc, x3, b.y0, x4, b.y1, third);
  Piece(dc, colour, rc, x4, b.y0, b.insetRight, b.y1, body);
}

}  // namespace

void FillCaptionBar(HDC dc, COLORREF colour, const RECT& rc, int style, SkinFrameTraits frame) {
  const std::int64_t H = std::int64_t{rc.bottom} - rc.top;
  if (H <= 0) return;
  // Bands are H/20 rows tall, from 1 to 5. Example: H 50 gives bands ending at 2, 4, up to 48, and
  // the final call to band(50) covers the rest.
  const std::int64_t step = std::clamp<std::int64_t>(H / 20, 1, 5), half = H / 2;
  const int r0 = Reserve(style, frame);
  std::int64_t prev = 0;
  auto band = [&](std::int64_t i) {
    const double e = CornerInset(i, H);
    CaptionBand b{i,
                  rc.top + prev,
                  rc.top + i,
                  Trunc(static_cast<double>(rc.left) + e),
                  Trunc(static_cast<double>(rc.right) - e),
                  RampIntensity(i, H),
                  TentIntensity(i, half)};
    // Every style up to 322 goes to the first painter, all others to the second.
    if (style <= 322)
      Caption321(dc, colour, rc, style, H, r0, b);
    else
      Caption323(dc, colour, rc, style, H, r0, b);
    prev = i;
  };
  for (std::int64_t i = step; i < H; i += step) band(i);
  band(H);
}

void FillFixedStrips(HDC dc, COLORREF colour, const RECT& rc) {
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // Two light rows at the top, then the body, then a highlight two rows high inset by 3, then a
  // last row inset by 6. Later fills overwrite earlier ones.
  FillSolid(dc, {l, t, r, t + 1}, SkinLightenColor(colour, 91), &rc);
  FillSolid(dc, {l, t + 1, r, t + 2}, SkinLightenColor(colour, 121), &rc);
  FillSolid(dc, {l, t + 2, r, b}, SkinLightenColor(colour, 1), &rc);
  FillSolid(dc, {l + 3, b - 2, r - 3, b}, SkinLightenColor(colour, 71), &rc);
  FillSolid(dc, {l + 6, b - 1, r - 6, b}, SkinLightenColor(colour, 121), &rc);
}

void FillDiamond(HDC dc, COLORREF colour, const RECT& rc, bool inverted) {
  const std::int64_t W = std::int64_t{rc.right} - rc.left, H = std::int64_t{rc.bottom} - rc.top;
  const std::int64_t last = H - 1;
  // Needs at least two rows. The bands stop at H-1, so the bottom row is left as it was.
  if (last <= 0) return;
  const std::int64_t step = std::clamp<std::int64_t>(H / 20, 1, 3), half = H / 2;
  std::int64_t prev = 0;
  auto band = [&](std::int64_t i) {
    const std::int64_t u = i > half ? i - half : half - i;
    // The inset grows with distance from the middle row, so the middle piece is full width there
    // and close to zero width at the top and bottom.
    const std::int64_t v = Trunc(static_cast<double>(W) / static_cast<double>(H) * static_cast<double>(u));
    int w = TentIntensity(i, half);
    // Sides are five percent stronger, capped at 255: w 200 gives side 210, and inverted these
    // become 55 and 45.
    int side = std::min(static_cast<int>(Trunc(w * 1.05)), 255);
    if (inverted) {
      w = 255 - w;
      side = 255 - side;
    }
    const int y0 = Coord(rc.top + prev), y1 = Coord(rc.top + i);
    const int x0 = Coord(rc.left + v), x1 = Coord(rc.right - v);
    FillSolid(dc, {x0, y0, x1, y1}, SkinDarkenColor(colour, w));
    const COLORREF sideColour = SkinDarkenColor(colour, side);
    // The side pieces are filled with an explicit brush, which is deselected and deleted before
    // the next band.
    HBRUSH brush = CreateSolidBrush(sideColour);
    HGDIOBJ old = SelectObject(dc, brush);
    const RECT leftPiece{rc.left, y0, x0, y1}, rightPiece{x1, y0, rc.right, y1};
    FillRect(dc, &leftPiece, brush);
    FillRect(dc, &rightPiece, brush);
    SelectObject(dc, old);
    DeleteObject(brush);
    prev = i;
  };
  for (std::int64_t i = step; i < last; i += step) band(i);
  band(last);
}

void FillTopStrips(HDC dc, COLORREF colour, const RECT& rc) {
  static const int kAmounts[] = {127, 127, 95, 63, 31};
  // Example: a five-row rectangle gets strips at rows 0 to 1 and 2 to 3, then a one-row strip at
  // row 4, then the loop stops.
  FillSolid(dc, rc, colour);
  int y = rc.top;
  for (int amount : kAmounts) {
    // Strips stay inside the rectangle when it is shorter than ten rows.
    const int y1 = std::min(y + 2, static_cast<int>(rc.bottom));
    if (y1 <= y) break;
    FillSolid(dc, {rc.left, y, rc.right, y1}, SkinDarkenColor(colour, amount));
    y = y1;
  }
}
