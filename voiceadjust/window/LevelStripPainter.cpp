#include "voiceadjust/window/LevelStripPainter.h"

#include <cstdlib>
#include <vector>

#include "skin/paint/SkinColor.h"

namespace {

constexpr COLORREF kBandBase = 0xFFC020;
constexpr COLORREF kGrid = 0x002000;
constexpr COLORREF kLevel = 0x10D4D4;
constexpr COLORREF kUpperEdge = 0xFFFFFF;
constexpr COLORREF kLowerEdge = 0x000000;

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Bands four rows high, darkest along the middle line.
void PaintBands(HDC dc, int width, int height) {
  const int middle = height / 2;
  int from = 0;
  for (int y = 1; y < height; ++y) {
    if (y % 4 != 0 && y != height - 1) continue;
    int shade = 255 - 2 * std::abs(y - middle);
    shade = shade < 0 ? 0 : shade > 255 ? 255 : shade;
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
  const int rowStep = height / 6;
  for (int i = 0; i < 6; ++i) {
    const int y = i == 3 ? height / 2 : rowStep * i;
    Line(dc, 1, y, width - 2, y);
  }
  Line(dc, 1, height - 2, width - 2, height - 2);
  for (int i = 0; i < width / 10; ++i) Line(dc, i * 10, 1, i * 10, height - 1);
  Line(dc, width - 2, 1, width - 2, height - 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void PaintLevelStrip(HDC dc, int width, int height, const std::uint8_t* left, const std::uint8_t* right,
                     int columns) {
  if (width <= 0 || height <= 0) return;
  PaintBands(dc, width, height);
  PaintGrid(dc, width, height);
  if (columns > width) columns = width;
  if (columns <= 0) return;
  const int middle = height / 2;
  const float scale = static_cast<float>(height - 2) / 255.0f;
  HPEN level = CreatePen(PS_SOLID, 1, kLevel);
  HGDIOBJ old = SelectObject(dc, level);
  for (int x = 0; x < columns; ++x)
    Line(dc, x, static_cast<int>(middle - left[x] * scale), x, static_cast<int>(middle + right[x] * scale));
  std::vector<POINT> upper(columns), lower(columns);
  for (int x = 0; x < columns; ++x) {
    upper[x] = POINT{x, static_cast<int>(middle - left[x] * scale - 1)};
    lower[x] = POINT{x, static_cast<int>(middle + right[x] * scale + 1)};
  }
  HPEN white = CreatePen(PS_SOLID, 1, kUpperEdge);
  SelectObject(dc, white);
  Polyline(dc, upper.data(), columns);
  HPEN black = CreatePen(PS_SOLID, 1, kLowerEdge);
  SelectObject(dc, black);
  Polyline(dc, lower.data(), columns);
  SelectObject(dc, old);
  DeleteObject(level);
  DeleteObject(white);
  DeleteObject(black);
}
