/*
 * Paints the level strip in three layers: horizontal bands shaded darkest at the middle line, then
 * a grid, then one vertical level line per column. Each level line gets a white edge one pixel
 * above its top and a black edge one pixel below its bottom. Every pen and brush is created, used
 * and deleted within the call.
 */
#include "skin/paint/LevelStrip.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Platform.h"
#include "skin/paint/SkinColor.h"

namespace {

constexpr COLORREF kBandBase = RGB(32, 192, 255);
constexpr COLORREF kGrid = RGB(0, 32, 0);
constexpr COLORREF kLevel = RGB(212, 212, 16);
constexpr COLORREF kUpperEdge = RGB(255, 255, 255);
constexpr COLORREF kLowerEdge = RGB(0, 0, 0);

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Bands four rows high, darkest along the middle line.
void PaintBands(HDC dc, int width, int height) {
  const int middle = height / 2;
  int from = 0;
  // A band closes at each multiple of 4 and at height - 1, and covers the rows from the previous
  // close up to it, so row height - 1 is never filled. Example: height 41 has middle 20, so the
  // band closing at 20 gets shade 255 and is darkened by 191, and the one closing at 8 gets shade
  // 231 and is darkened by 173.
  for (int y = 1; y < height; ++y) {
    if (y % 4 != 0 && y != height - 1) continue;
    const int shade = std::clamp(255 - 2 * std::abs(y - middle), 0, 255);
    HBRUSH brush = CreateSolidBrush(ColorDarken(kBandBase, 3 * shade / 4));
    RECT band{0, from, width, y};
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    from = y;
  }
}

void PaintGrid(HDC dc, int width, int height) {
  HPEN pen = CreatePen(PS_SOLID, 1, kGrid);
  HGDIOBJ old = SelectObject(dc, pen);
  const int sixth = height / 6;
  // The middle line is drawn at height / 2 rather than at 3 * sixth, and rounding can separate
  // them: height 65 gives sixth 10 and a middle line at 32, not 30.
  for (int k : {0, 1, 2, 4, 5}) Line(dc, 1, sixth * k, width - 2, sixth * k);
  Line(dc, 1, height / 2, width - 2, height / 2);
  Line(dc, 1, height - 2, width - 2, height - 2);
  for (int k = 0; k < width / 10; ++k) Line(dc, 10 * k, 1, 10 * k, height - 1);
  Line(dc, width - 2, 1, width - 2, height - 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void StrokeLine(HDC dc, COLORREF colour, const std::vector<POINT>& points) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  ::Polyline(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void PaintLevelStrip(HDC dc, int width, int height, const std::uint8_t* upper, const std::uint8_t* lower,
                     int columns, float scale) {
  if (dc == nullptr || width <= 0 || height <= 0) return;
  PaintBands(dc, width, height);
  PaintGrid(dc, width, height);
  // At most one column per pixel is drawn, and upper and lower must each hold at least count
  // values. Bands and grid are painted even when no columns follow.
  const int count = std::min(columns, width);
  if (count <= 0) return;
  const float half = static_cast<float>(height / 2);
  HPEN pen = CreatePen(PS_SOLID, 1, kLevel);
  HGDIOBJ old = SelectObject(dc, pen);
  std::vector<POINT> upperEdge(count), lowerEdge(count);
  for (int c = 0; c < count; ++c) {
    // The casts truncate toward zero. Example: half 30, upper 100 and scale 0.1 give a line
    // starting at row 20 and an upper edge point at row 19.
    Line(dc, c, static_cast<int>(half - upper[c] * scale), c, static_cast<int>(lower[c] * scale + half));
    upperEdge[c] = POINT{c, static_cast<int>(half - upper[c] * scale - 1)};
    lowerEdge[c] = POINT{c, static_cast<int>(lower[c] * scale + half + 1)};
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  StrokeLine(dc, kUpperEdge, upperEdge);
  StrokeLine(dc, kLowerEdge, lowerEdge);
}
