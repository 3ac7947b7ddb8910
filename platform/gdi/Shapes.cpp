#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/RasterWork.h"

namespace gdi {

namespace {

// Rows [from, to) of rc that the window lets through.
bool RowsOf(const RECT& rc, const RECT& window, std::int64_t* from, std::int64_t* to) {
  *from = std::max(rc.top, window.top);
  *to = std::min(rc.bottom, window.bottom);
  return rc.left < rc.right && *from < *to;
}

// Adds [x0, x1) of row y, cut to the window's columns.
void AddSpan(Rows& rows, std::int64_t from, std::int64_t y, std::int64_t x0, std::int64_t x1, const RECT& window) {
  x0 = std::max<std::int64_t>(x0, window.left);
  x1 = std::min<std::int64_t>(x1, window.right);
  if (x0 >= x1) return;
  rows[static_cast<std::size_t>(y - from)].push_back({static_cast<LONG>(x0), static_cast<LONG>(x1)});
  ThreadRasterWork().Pixels(y, x0, x1);
}

// Sorts a list that was in order a row ago: by insertion while that moves few items, else wholly.
template <class T>
void SortMostlySorted(std::vector<T>& v) {
  std::size_t budget = 8 * v.size() + 64;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const T item = v[i];
    std::size_t j = i;
    for (; j > 0 && item < v[j - 1]; --j) {
      v[j] = v[j - 1];
      if (--budget == 0) {
        v[j - 1] = item;
        std::sort(v.begin(), v.end());
        return;
      }
    }
    v[j] = item;
  }
}

}  // namespace

EllipseSpans::EllipseSpans(const RECT& rc)
    : rc_(rc),
      cx_((double(rc.left) + rc.right) / 2.0),
      cy_((double(rc.top) + rc.bottom) / 2.0),
      a_((double(rc.right) - rc.left) / 2.0),
      b_((double(rc.bottom) - rc.top) / 2.0) {}

bool EllipseSpans::Row(std::int64_t y, std::int64_t* x0, std::int64_t* x1) const {
  double dy = (static_cast<double>(y) + 0.5 - cy_) / b_;
  double q = 1.0 - dy * dy;
  if (q < 0) return false;
  double half = a_ * std::sqrt(q);
  *x0 = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(cx_ - half - 0.5)), rc_.left);
  *x1 = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(cx_ + half - 0.5)) + 1, rc_.right);
  return *x0 < *x1;
}

namespace {

RECT CornerBox(const RECT& rc, int w, int h, bool* corners, std::int64_t* cw, std::int64_t* ch) {
  const std::int64_t width = std::int64_t{rc.right} - rc.left, height = std::int64_t{rc.bottom} - rc.top;
  *cw = std::min<std::int64_t>(std::llabs(w), width);
  *ch = std::min<std::int64_t>(std::llabs(h), height);
  *corners = *cw > 1 && *ch > 1;
  return RECT{0, 0, static_cast<LONG>(*corners ? *cw : 0), static_cast<LONG>(*corners ? *ch : 0)};
}

}  // namespace

RoundRectSpans::RoundRectSpans(const RECT& rc, int w, int h)
    : rc_(rc),
      height_(std::int64_t{rc.bottom} - rc.top),
      corner_(CornerBox(rc, w, h, &corners_, &cw_, &ch_)) {}

bool RoundRectSpans::Row(std::int64_t y, std::int64_t* x0, std::int64_t* x1) const {
  const std::int64_t i = y - rc_.top;
  std::int64_t inL = 0, inR = 0, ey = -1;
  if (corners_) {
    if (i < ch_ / 2) ey = i;
    else if (height_ - i <= ch_ / 2) ey = ch_ - (height_ - i);
  }
  if (ey >= 0) {
    std::int64_t c0, c1;
    if (!corner_.Row(ey, &c0, &c1)) return false;
    inL = c0;
    inR = cw_ - c1;
  }
  *x0 = rc_.left + inL;
  *x1 = rc_.right - inR;
  return *x0 < *x1;
}

namespace {

template <class Spans>
Rows ShapeRows(const RECT& rc, const RECT& window, const Spans& spans) {
  Rows rows;
  std::int64_t from, to;
  if (!RowsOf(rc, window, &from, &to)) return rows;
  rows.resize(static_cast<std::size_t>(to - from));
  for (std::int64_t y = from; y < to; ++y) {
    ThreadRasterWork().Row(y);
    std::int64_t x0, x1;
    if (spans.Row(y, &x0, &x1)) AddSpan(rows, from, y, x0, x1, window);
  }
  return rows;
}

}  // namespace

Rows EllipseRows(const RECT& rc, const RECT& window) { return ShapeRows(rc, window, EllipseSpans(rc)); }

Rows RoundRectRows(const RECT& rc, int w, int h, const RECT& window) {
  return ShapeRows(rc, window, RoundRectSpans(rc, w, h));
}

Rows RectRows(const RECT& rc, const RECT& window) { return ShapeRows(rc, window, RectSpans(rc)); }

Rows PolygonRows(const std::vector<std::vector<POINT>>& polys, bool winding, const RECT& window, LONG* top) {
  // Rows [y0, y1) have their centres on an edge; dir tells which way it runs.
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  std::size_t points = 0;
  for (const auto& poly : polys) points += poly.size();
  edges.reserve(points);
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
  const std::int64_t from = std::max<std::int64_t>(minY, window.top), to = std::min<std::int64_t>(maxY, window.bottom);
  *top = static_cast<LONG>(std::max<std::int64_t>(from, minY));
  Rows rows;
  if (!any || to <= from) return rows;
  rows.resize(static_cast<std::size_t>(to - from));
  // The edges in the order their rows begin; each row crosses only the active ones. Crossings well left
  // of the window only add to the winding and those well right of it show nothing: only the ones near it
  // are sorted, and the active list keeps them in that order for the next row, where it changes little.
  std::vector<std::pair<double, const Edge*>> byTop;
  byTop.reserve(edges.size());
  for (const Edge& e : edges) byTop.push_back({e.y0, &e});
  std::sort(byTop.begin(), byTop.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  struct Crossing {
    double x;
    int dir;
    const Edge* edge;
    bool operator<(const Crossing& o) const { return x < o.x || (x == o.x && dir < o.dir); }
  };
  std::vector<const Edge*> active;
  std::vector<Crossing> near;
  std::vector<std::size_t> slots;  // where in the active list the near ones stand
  std::size_t next = 0;
  RasterWork& work = ThreadRasterWork();
  const double left = window.left, right = window.right;
  for (std::int64_t y = from; y < to; ++y) {
    work.Row(y);
    const double sy = static_cast<double>(y) + 0.5;
    for (; next < byTop.size() && byTop[next].first < sy; ++next) active.push_back(byTop[next].second);
    int windLeft = 0;
    near.clear();
    slots.clear();
    std::size_t kept = 0;
    for (const Edge* e : active) {
      if (sy >= e->y1) continue;
      const double x = e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      // A crossing at x starts or ends its spans at the pixel ceil(x - 0.5).
      if (x < left - 1) {
        windLeft += winding ? e->dir : 1;
      } else if (x <= right + 1) {
        near.push_back({x, e->dir, e});
        slots.push_back(kept);
      }
      active[kept++] = e;
    }
    active.resize(kept);
    SortMostlySorted(near);
    for (std::size_t i = 0; i < near.size(); ++i) active[slots[i]] = near[i].edge;
    // Spans are cut to the window: the first starts at its left edge, and past its right edge nothing shows.
    // After the last crossing the winding is back at zero, so a span still open ends at a crossing beyond.
    int wind = windLeft;
    bool inside = winding ? wind != 0 : (wind & 1) != 0;
    double start = left;
    auto span = [&](double end) {
      if (!inside || start >= end) return;
      rows[static_cast<std::size_t>(y - from)].push_back({static_cast<LONG>(start), static_cast<LONG>(end)});
      work.Pixels(y, static_cast<std::int64_t>(start), static_cast<std::int64_t>(end));
    };
    bool ended = false;
    for (std::size_t i = 0; i < near.size() && !ended; ++i) {
      const double at = std::ceil(near[i].x - 0.5);
      span(std::min(at, right));
      ended = at >= right;
      wind += winding ? near[i].dir : 1;
      inside = winding ? wind != 0 : (wind & 1) != 0;
      start = std::max(at, left);
    }
    if (!ended) span(right);
  }
  return rows;
}

}  // namespace gdi
