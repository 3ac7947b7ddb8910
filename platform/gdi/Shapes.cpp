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

Rows PolygonRows(const Polygons& polys, bool winding, const RECT& window, LONG* top) {
  // Edges go by number, four bytes each, and read their ends from the caller's points: below `total`,
  // edge i runs from point i to point i + 1 of its polygon; edge total + k closes the k-th polygon
  // that has points, from its last point back to its first.
  const POINT* pts = polys.points;
  std::size_t total = 0;
  for (int k = 0; k < polys.count; ++k) total += static_cast<std::size_t>(std::max(polys.counts[k], 0));
  Rows rows;
  *top = 0;
  if (total == 0 || total + static_cast<std::size_t>(polys.count) > UINT32_MAX) return rows;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> closing;  // last point, first point
  std::vector<std::uint32_t> edges;
  edges.reserve(total);
  LONG minY = pts[0].y, maxY = pts[0].y;
  std::size_t first = 0;
  for (int k = 0; k < polys.count; ++k) {
    const std::size_t n = static_cast<std::size_t>(std::max(polys.counts[k], 0)), end = first + n;
    for (std::size_t i = first; i < end; ++i) {
      minY = std::min(minY, pts[i].y);
      maxY = std::max(maxY, pts[i].y);
      if (i + 1 < end && pts[i].y != pts[i + 1].y) edges.push_back(static_cast<std::uint32_t>(i));
    }
    if (n > 0 && pts[end - 1].y != pts[first].y) {
      edges.push_back(static_cast<std::uint32_t>(total + closing.size()));
      closing.push_back({static_cast<std::uint32_t>(end - 1), static_cast<std::uint32_t>(first)});
    }
    first = end;
  }
  ThreadRasterWork().edges += edges.size();
  // Rows [y0, y1) have their centres on an edge, from its upper end (x0, y0) to its lower one; dir tells
  // which way it runs.
  struct Edge {
    LONG x0, y0, x1, y1;
    int dir;
  };
  const auto edge = [&](std::uint32_t id) {
    const POINT& a = id < total ? pts[id] : pts[closing[id - total].first];
    const POINT& b = id < total ? pts[id + 1] : pts[closing[id - total].second];
    return a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
  };
  const std::int64_t from = std::max<std::int64_t>(minY, window.top), to = std::min<std::int64_t>(maxY, window.bottom);
  *top = static_cast<LONG>(std::max<std::int64_t>(from, minY));
  if (to <= from) return rows;
  rows.resize(static_cast<std::size_t>(to - from));
  // The edges in the order their rows begin; each row crosses only the active ones, which are held
  // whole in slots that ended edges give back. Crossings well left of the window only add to the
  // winding and those well right of it show nothing: only the ones near it are sorted, and the active
  // list keeps them in that order for the next row, where it changes little.
  const auto upper = [&](std::uint32_t id) {
    return id < total ? std::min(pts[id].y, pts[id + 1].y)
                      : std::min(pts[closing[id - total].first].y, pts[closing[id - total].second].y);
  };
  std::sort(edges.begin(), edges.end(), [&](std::uint32_t a, std::uint32_t b) { return upper(a) < upper(b); });
  struct Crossing {
    double x;
    int dir;
    std::uint32_t slot;
    bool operator<(const Crossing& o) const { return x < o.x || (x == o.x && dir < o.dir); }
  };
  std::vector<Edge> held;
  std::vector<std::uint32_t> active, free;  // slots of held
  std::vector<Crossing> near;
  std::vector<std::size_t> slots;  // where in the active list the near ones stand
  std::size_t next = 0;
  RasterWork& work = ThreadRasterWork();
  const double left = window.left, right = window.right;
  for (std::int64_t y = from; y < to; ++y) {
    work.Row(y);
    const double sy = static_cast<double>(y) + 0.5;
    for (; next < edges.size() && upper(edges[next]) < sy; ++next) {
      if (free.empty()) {
        active.push_back(static_cast<std::uint32_t>(held.size()));
        held.push_back(edge(edges[next]));
      } else {
        active.push_back(free.back());
        held[free.back()] = edge(edges[next]);
        free.pop_back();
      }
    }
    int windLeft = 0;
    near.clear();
    slots.clear();
    std::size_t kept = 0;
    for (const std::uint32_t slot : active) {
      const Edge& e = held[slot];
      if (sy >= e.y1) {
        free.push_back(slot);
        continue;
      }
      const double x0 = e.x0, y0 = e.y0;
      const double x = x0 + (sy - y0) * (double(e.x1) - x0) / (double(e.y1) - y0);
      // A crossing at x starts or ends its spans at the pixel ceil(x - 0.5).
      if (x < left - 1) {
        windLeft += winding ? e.dir : 1;
      } else if (x <= right + 1) {
        near.push_back({x, e.dir, slot});
        slots.push_back(kept);
      }
      active[kept++] = slot;
    }
    active.resize(kept);
    SortMostlySorted(near);
    for (std::size_t i = 0; i < near.size(); ++i) active[slots[i]] = near[i].slot;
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
