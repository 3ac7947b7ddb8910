// A pen made for one drawing step: selected on construction, the previous pen restored and the pen
// deleted on destruction.
#pragma once

#include <initializer_list>

#include "platform/Platform.h"

class SkinPen {
 public:
  SkinPen(HDC dc, int width, COLORREF colour)
      : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)), old_(SelectObject(dc, pen_)) {}
  ~SkinPen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  SkinPen(const SkinPen&) = delete;
  SkinPen& operator=(const SkinPen&) = delete;

  // A polyline from the first point; each end point is left out as the platform draws lines.
  void Path(std::initializer_list<POINT> points) const {
    const POINT* p = points.begin();
    MoveToEx(dc_, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p) LineTo(dc_, p->x, p->y);
  }
  void Line(int x0, int y0, int x1, int y1) const { Path({{x0, y0}, {x1, y1}}); }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};
