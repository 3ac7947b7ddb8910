// Drawing a picture from outside at its own size, when that size is small enough for a fuzz run;
// `held`, at its own size held within that.
#pragma once

#include <algorithm>

#include "imaging/Picture.h"

inline void DrawSmallPicture(const CPicture& picture, bool held = false) {
  constexpr long kMostSide = 256;
  const SIZE himetric = picture.Himetric();
  long w = (himetric.cx * 96 + 1270) / 2540, h = (himetric.cy * 96 + 1270) / 2540;
  if (held) w = std::min(w, kMostSide), h = std::min(h, kMostSide);
  if (w <= 0 || h <= 0 || w > kMostSide || h > kMostSide) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(static_cast<int>(w), static_cast<int>(h), 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  picture.Render(dc, static_cast<int>(w), static_cast<int>(h));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}
