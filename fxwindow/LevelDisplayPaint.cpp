#include "fxwindow/LevelDisplayPaint.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Platform.h"
#include "skin/paint/SkinColor.h"

namespace {

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void PaintBands(HDC dc, int width, int height) {
  const int half = height / 2;
  int top = 0;
  for (int y = 0; y < height; ++y) {
    if (!((y % 4 == 0 && y > 0) || y == height - 1)) continue;
    const int v = std::clamp(255 - 2 * std::abs(y - half), 0, 255);
    HBRUSH brush = CreateSolidBrush(ColorDarken(RGB(32, 192, 255), (3 * v) / 4));
    RECT band{0, top, width, y};
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    top = y;
  }
}

void PaintGrid(HDC dc, int width, int height) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 32, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const int sixth = height / 6;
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

void PaintLevelDisplay(HDC dc, int width, int height, const std::uint8_t* meanL, const std::uint8_t* meanR,
                       int columns) {
  if (dc == nullptr || width <= 0 || height <= 0) return;
  PaintBands(dc, width, height);
  PaintGrid(dc, width, height);
  const int count = std::min(columns, width);
  if (count <= 0) return;
  const float half = static_cast<float>(height / 2);
  const float scale = static_cast<float>(height - 2) * (1.0f / 255.0f);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(212, 212, 16));
  HGDIOBJ old = SelectObject(dc, pen);
  std::vector<POINT> upper(count), lower(count);
  for (int c = 0; c < count; ++c) {
    Line(dc, c, static_cast<int>(half - meanL[c] * scale), c, static_cast<int>(meanR[c] * scale + half));
    upper[c] = POINT{c, static_cast<int>(half - meanL[c] * scale - 1)};
    lower[c] = POINT{c, static_cast<int>(meanR[c] * scale + half + 1)};
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  StrokeLine(dc, RGB(255, 255, 255), upper);
  StrokeLine(dc, RGB(0, 0, 0), lower);
}
