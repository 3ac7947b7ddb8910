// Drawing primitives of the 24-bit image.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "imaging/RgbImage.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserConstants.h"

namespace {

bool Inside(const CRgbImage* image, int x, int y) {
  return x >= 0 && y >= 0 && x < image->width && y < image->height;
}

// A COLORREF goes into the pixel as the bytes (value >> 16, value >> 8, value).
void PutRef(CRgbImage* image, int x, int y, COLORREF c) {
  if (!Inside(image, x, y)) return;
  BYTE* p = image->At(x, y);
  p[0] = static_cast<BYTE>(c >> 16);
  p[1] = static_cast<BYTE>(c >> 8);
  p[2] = static_cast<BYTE>(c);
}

void Span(CRgbImage* image, COLORREF c, int y, int x0, int x1) {
  if (y < 0 || y >= image->height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, image->width - 1);
  for (int x = x0; x <= x1; ++x) PutRef(image, x, y, c);
}

COLORREF Lighten(COLORREF c, int n) {
  int r = std::min(255, GetRValue(c) + n), g = std::min(255, GetGValue(c) + n), b = std::min(255, GetBValue(c) + n);
  return RGB(r, g, b);
}

COLORREF Darken(COLORREF c, int n) {
  int r = std::max(0, GetRValue(c) - n), g = std::max(0, GetGValue(c) - n), b = std::max(0, GetBValue(c) - n);
  return RGB(r, g, b);
}

// Halfway from the shadow colour to the dark shadow, byte by byte.
COLORREF FrameColour() {
  DWORD k = GetSysColor(COLOR_3DDKSHADOW), s = GetSysColor(COLOR_BTNSHADOW);
  DWORD out = 0;
  for (int i = 0; i < 3; ++i) {
    int kb = (k >> (8 * i)) & 0xFF, sb = (s >> (8 * i)) & 0xFF;
    out |= static_cast<DWORD>((sb + ((kb - sb) >> 1)) & 0xFF) << (8 * i);
  }
  return out;
}

template <class Plot>
void MidpointEllipse(int left, int top, int right, int bottom, Plot plot) {
  const long long cx = (left + right) >> 1, cy = (top + bottom) >> 1;
  const long long rx = std::abs(right - left) >> 1, ry = std::abs(bottom - top) >> 1;
  const long long rx2 = rx * rx, ry2 = ry * ry;
  long long x = 0, y = ry;
  long long d = (ry2 + rx2 - rx2 * ry) >> 2;
  plot(cx, cy, x, y);
  while (2 * ry2 * x < 2 * rx2 * y) {
    ++x;
    if (d < 0) {
      d += ry2 + 2 * ry2 * x;
    } else {
      --y;
      d += ry2 + 2 * ry2 * x - 2 * rx2 * y;
    }
    plot(cx, cy, x, y);
  }
  d = (ry2 * (2 * x + 1) * (2 * x + 1)) / 4 + rx2 * (y - 1) * (y - 1) - rx2 * ry2;
  while (y > 0) {
    --y;
    if (d > 0) {
      d += rx2 - 2 * rx2 * y;
    } else {
      ++x;
      d += rx2 - 2 * rx2 * y + 2 * ry2 * x;
    }
    plot(cx, cy, x, y);
  }
}

}  // namespace

void CRgbImage::DrawStraightLine(CRgbImage* image, DWORD rgb, int x1, int y1, int x2, int y2) {
  if (!Inside(image, x1, y1) || !Inside(image, x2, y2)) return;
  if (x1 == x2) {
    for (int y = std::min(y1, y2); y < std::max(y1, y2); ++y) RgbPixel::SetRgb(image->At(x1, y), rgb);
  } else if (y1 == y2) {
    for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x) RgbPixel::SetRgb(image->At(x, y1), rgb);
  }
}

void CRgbImage::DrawLine(CRgbImage* image, COLORREF c, int x1, int y1, int x2, int y2) {
  if (x1 == x2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) PutRef(image, x1, y, c);
    return;
  }
  if (y1 == y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) PutRef(image, x, y1, c);
    return;
  }
  const double m = static_cast<double>(y2 - y1) / (x2 - x1);
  const bool xMajor = std::abs(m) <= 1.0;
  const double ratio = xMajor ? std::abs(m) : std::abs(1.0 / m);
  if (xMajor ? x1 > x2 : y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
  const int minorStep = m > 0 ? 1 : -1;
  int x = x1, y = y1;
  double d = 2 * ratio - 1;
  PutRef(image, x, y, c);
  const int steps = xMajor ? x2 - x1 : y2 - y1;
  for (int i = 0; i < steps; ++i) {
    if (xMajor) ++x;
    else ++y;
    if (d >= 0) {
      if (xMajor) y += minorStep;
      else x += minorStep;
      d += 2 * ratio - 2;
    } else {
      d += 2 * ratio;
    }
    PutRef(image, x, y, c);
  }
}

void CRgbImage::DrawRect(CRgbImage* image, COLORREF c, int x1, int y1, int x2, int y2) {
  int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  for (int x = l; x < r; ++x) PutRef(image, x, t, c), PutRef(image, x, b, c);
  for (int y = t; y < b; ++y) PutRef(image, l, y, c), PutRef(image, r, y, c);
}

void CRgbImage::FillRect(CRgbImage* image, COLORREF c, int x1, int y1, int x2, int y2) {
  int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  r = std::max(r - 1, l);
  for (int y = t; y <= b; ++y) Span(image, c, y, l, r);
}

void CRgbImage::DrawEllipse(CRgbImage* image, COLORREF c, int left, int top, int right, int bottom) {
  MidpointEllipse(left, top, right, bottom, [&](long long cx, long long cy, long long x, long long y) {
    PutRef(image, static_cast<int>(cx + x), static_cast<int>(cy + y), c);
    PutRef(image, static_cast<int>(cx - x), static_cast<int>(cy + y), c);
    PutRef(image, static_cast<int>(cx + x), static_cast<int>(cy - y), c);
    PutRef(image, static_cast<int>(cx - x), static_cast<int>(cy - y), c);
  });
}

void CRgbImage::FillEllipse(CRgbImage* image, COLORREF c, int left, int top, int right, int bottom) {
  MidpointEllipse(left, top, right, bottom, [&](long long cx, long long cy, long long x, long long y) {
    Span(image, c, static_cast<int>(cy - y), static_cast<int>(cx - x), static_cast<int>(cx + x));
    Span(image, c, static_cast<int>(cy + y), static_cast<int>(cx - x), static_cast<int>(cx + x));
  });
}

void CRgbImage::FillRoundRect(CRgbImage* image, COLORREF c, int left, int top, int right, int bottom) {
  int w = (right - left) / 3, h = (bottom - top) / 3;
  FillEllipse(image, c, left, top, left + w, top + h);
  FillEllipse(image, c, right - w, top, right, top + h);
  FillEllipse(image, c, left, bottom - h, left + w, bottom);
  FillEllipse(image, c, right - w, bottom - h, right, bottom);
  FillRect(image, c, left + (right - left) / 6, top, right - (right - left) / 6, bottom);
  FillRect(image, c, left, top + (bottom - top) / 6, right, bottom - (bottom - top) / 6);
}

namespace {

struct PolyEdge {
  int x1, y1, x2, y2, x, err, dx, dy;
};

}  // namespace

void CRgbImage::FillPolygon(CRgbImage* image, COLORREF c, const int* points, int count) {
  if (!points || count < 3) return;
  std::vector<PolyEdge> waiting;
  for (int i = 0; i < count; ++i) {
    int x1 = points[2 * i], y1 = points[2 * i + 1];
    int j = (i + 1) % count;
    int x2 = points[2 * j], y2 = points[2 * j + 1];
    if (y1 == y2) continue;
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    waiting.push_back({x1, y1, x2, y2, x1, (x2 - x1) / 2, x2 - x1, y2 - y1});
  }
  if (waiting.empty()) return;
  std::sort(waiting.begin(), waiting.end(),
            [](const PolyEdge& a, const PolyEdge& b) { return a.y1 != b.y1 ? a.y1 < b.y1 : a.x < b.x; });
  std::vector<PolyEdge> active;
  std::size_t next = 0;
  for (int j = waiting.front().y1; !active.empty() || next < waiting.size(); ++j) {
    while (next < waiting.size() && waiting[next].y1 == j) active.push_back(waiting[next++]);
    std::sort(active.begin(), active.end(), [](const PolyEdge& a, const PolyEdge& b) { return a.x < b.x; });
    for (std::size_t k = 0; k + 1 < active.size(); k += 2)
      if (active[k].x < active[k + 1].x) DrawLine(image, c, active[k].x, j, active[k + 1].x + 1, j);
    for (std::size_t k = 0; k < active.size();) {
      PolyEdge& e = active[k];
      if (e.y2 == j + 1) {
        e = active.back();
        active.pop_back();
        continue;
      }
      e.err += e.dx;
      if (e.err < 0) {
        e.x += e.err / e.dy - 1;
        e.err = e.err % e.dy + e.dy;
      } else if (e.err >= e.dy) {
        e.x += e.err / e.dy;
        e.err %= e.dy;
      }
      ++k;
    }
  }
}

void CRgbImage::FillPolygon(CRgbImage* image, COLORREF c, int, int, int, int, const int* points, int count) {
  FillPolygon(image, c, points, count);
}

void CRgbImage::DrawBevelPanel(CRgbImage* image, COLORREF a, int l, int t, int r, int b) {
  if (b == t) return;
  const COLORREF L1 = Lighten(a, 51), L2 = Lighten(L1, 51), D1 = Darken(a, 51), D2 = Darken(D1, 51);
  const COLORREF F = FrameColour();
  auto line = [&](COLORREF c, int x1, int y1, int x2, int y2) { DrawLine(image, c, x1, y1, x2, y2); };
  FillRect(image, L2, l, t, r, b);
  line(F, l, t, l, b), line(F, l, b, r, b), line(F, r, b, r, t), line(F, l, t, r, t);
  if (b - t < 4) return FillRect(image, a, l, t, r, b);
  line(a, l, t + 1, l, t), line(a, l, t, r, t), line(a, l + 1, b - 2, l + 1, t + 1);
  line(a, r - 3, b - 3, r - 3, t + 1), PutRef(image, r - 2, t + 1, a);
  line(L1, r - 4, b - 3, r - 4, t + 1), PutRef(image, l + 1, t + 1, L1), PutRef(image, r - 3, t + 1, L1);
  line(L2, l + 3, b - 3, l + 3, t + 1), line(L2, r - 5, b - 3, r - 5, t + 1);
  PutRef(image, l + 2, t + 1, L2), PutRef(image, r - 4, t + 1, L2);
  line(D1, l, b - 1, l, t + 1), line(D1, l + 2, b - 2, r - 2, b - 2), line(D1, r - 2, b - 2, r - 2, t + 1);
  PutRef(image, r - 1, t + 1, D1);
  line(D2, l + 1, b - 1, r - 1, b - 1), line(D2, r - 1, b - 1, r - 1, t + 1);
}

void CRgbImage::DrawBevelButton(CRgbImage* image, COLORREF a, int l, int t, int r, int b, int style) {
  if (r == l) return;
  const COLORREF L1 = Lighten(a, 51), L2 = Lighten(L1, 51), D1 = Darken(a, 51), D2 = Darken(D1, 51);
  const COLORREF F = FrameColour();
  auto line = [&](COLORREF c, int x1, int y1, int x2, int y2) { DrawLine(image, c, x1, y1, x2, y2); };
  FillRect(image, L2, l, t, r, b);
  line(F, l, t, l, b), line(F, l, b, r, b), line(F, r, b, r, t), line(F, l, t, r, t);
  const int n = b - t + 1;
  if (style == 1 || style == 2) {
    for (int i = 0; i < n; ++i) {
      const bool near = i < n / 2;
      if (style == 1) {
        line(near ? L2 : L1, l, t + i, l + i, t);
        line(near ? D2 : D1, r, b - i, r - i, b);
      } else {
        line(near ? D2 : D1, l, b - i, l + i, b);
        line(near ? L2 : L1, r, t + i, r - i, t);
      }
    }
    return;
  }
  line(L1, l + 2, b - 4, r - 2, b - 4), line(L1, l + 2, t + 2, r - 2, t + 2);
  PutRef(image, l + 1, b - 3, L1), PutRef(image, l + 1, t + 1, L1);
  line(L2, l + 2, b - 5, r - 3, b - 5), line(L2, r - 3, b - 5, r - 3, t + 3), line(L2, r - 3, t + 3, l + 1, t + 3);
  PutRef(image, l + 1, b - 4, L2), PutRef(image, l + 1, t + 2, L2);
  line(a, l, b - 1, l, t), line(a, l, t, l + 2, t), PutRef(image, l + 1, b - 2, a);
  line(a, l + 2, b - 3, r - 2, b - 3), line(a, l + 2, t + 1, r - 1, t + 1);
  line(D1, l + 2, b - 2, r - 2, b - 2), line(D1, r - 2, b - 2, r - 2, t + 1), line(D1, l + 2, t, r, t);
  PutRef(image, l + 1, b - 1, D1);
  line(D2, l + 1, b - 1, r - 1, b - 1), line(D2, r - 1, b - 1, r - 1, t);
}
