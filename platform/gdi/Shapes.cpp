#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi {

Rows EllipseRows(const RECT& rc) {
  Rows rows;
  if (rc.right <= rc.left || rc.bottom <= rc.top) return rows;
  double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
  double a = (rc.right - rc.left) / 2.0, b = (rc.bottom - rc.top) / 2.0;
  rows.resize(rc.bottom - rc.top);
  for (LONG y = rc.top; y < rc.bottom; ++y) {
    double dy = (y + 0.5 - cy) / b;
    double q = 1.0 - dy * dy;
    if (q < 0) continue;
    double half = a * std::sqrt(q);
    LONG x0 = static_cast<LONG>(std::ceil(cx - half - 0.5));
    LONG x1 = static_cast<LONG>(std::floor(cx + half - 0.5)) + 1;
    x0 = std::max(x0, rc.left);
    x1 = std::min(x1, rc.right);
    if (x0 < x1) rows[y - rc.top].push_back({x0, x1});
  }
  return rows;
}

Rows RoundRectRows(const RECT& rc, int w, int h) {
  Rows rows;
  LONG width = rc.right - rc.left, height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return rows;
  w = std::clamp(std::abs(w), 0, static_cast<int>(width));
  h = std::clamp(std::abs(h), 0, static_cast<int>(height));
  rows.resize(height);
  Rows corner = (w > 1 && h > 1) ? EllipseRows({0, 0, w, h}) : Rows();
  for (LONG i = 0; i < height; ++i) {
    LONG inL = 0, inR = 0;
    LONG ey = -1;
    if (!corner.empty()) {
      if (i < h / 2) ey = i;
      else if (height - i <= h / 2) ey = h - (height - i);
    }
    if (ey >= 0) {
      if (corner[ey].empty()) continue;
      inL = corner[ey].front().first;
      inR = w - corner[ey].back().second;
    }
    LONG x0 = rc.left + inL, x1 = rc.right - inR;
    if (x0 < x1) rows[i].push_back({x0, x1});
  }
  return rows;
}

Rows PolygonRows(const std::vector<std::vector<POINT>>& polys, bool winding, LONG* top) {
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
  *top = minY;
  Rows rows;
  if (!any || maxY <= minY) return rows;
  rows.resize(maxY - minY);
  std::vector<std::pair<double, int>> xs;
  for (LONG y = minY; y < maxY; ++y) {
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
      bool inside = winding ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      LONG x0 = static_cast<LONG>(std::ceil(xs[i].first - 0.5));
      LONG x1 = static_cast<LONG>(std::ceil(xs[i + 1].first - 0.5));
      if (x0 < x1) rows[y - minY].push_back({x0, x1});
    }
  }
  return rows;
}

void LinePixels(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& visit) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  if (dx >= dy) {
    // x-major: one pixel per column.
    int err = 2 * dy - dx;
    int y = y0;
    for (int i = 0, x = x0; i < dx; ++i, x += sx) {
      visit(x, y);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
    }
  } else {
    int err = 2 * dx - dy;
    int x = x0;
    for (int i = 0, y = y0; i < dy; ++i, y += sy) {
      visit(x, y);
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
    }
  }
}

}  // namespace gdi
