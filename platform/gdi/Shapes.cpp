#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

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

namespace {

// Rows [y0, y1) have their centres on an edge, from its upper end (x0, y0) to its lower one; dir tells
// which way it runs.
struct Edge {
  LONG x0, y0, x1, y1;
  int dir;
};

Edge EdgeOf(const POINT& a, const POINT& b) {
  return a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
}

// Polygons in one block of points. Edges go by number, four bytes each, and read their ends from the
// caller's points: below `total`, edge i runs from point i to point i + 1 of its polygon; edge total + k
// closes the k-th polygon, from its last point back to its first.
class SharedPoints {
 public:
  using Id = std::uint32_t;
  explicit SharedPoints(const Polygons& polys) : polys_(polys), starts_(static_cast<std::size_t>(polys.count) + 1) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(polys.count); ++k)
      starts_[k + 1] = starts_[k] + static_cast<std::size_t>(std::max(polys.counts[k], 0));
    total_ = starts_.back();
  }
  bool Any() const { return total_ > 0 && total_ + static_cast<std::size_t>(polys_.count) <= UINT32_MAX; }
  // Each edge with its ends; every point is the first end of one.
  template <class EdgeFn>
  void ForEach(EdgeFn edge) const {
    const POINT* pts = polys_.points;
    for (std::size_t k = 0; k + 1 < starts_.size(); ++k) {
      const std::size_t first = starts_[k], end = starts_[k + 1];
      if (first == end) continue;
      for (std::size_t i = first; i + 1 < end; ++i) edge(static_cast<Id>(i), pts[i], pts[i + 1]);
      edge(static_cast<Id>(total_ + k), pts[end - 1], pts[first]);
    }
  }
  const POINT& From(Id id) const {
    return polys_.points[id < total_ ? id : starts_[id - total_ + 1] - 1];
  }
  const POINT& To(Id id) const { return polys_.points[id < total_ ? id + 1 : starts_[id - total_]]; }

 private:
  Polygons polys_;
  std::vector<std::size_t> starts_;  // each polygon's first point, then the end of the last
  std::size_t total_ = 0;
};

// Polygons each in a block of its own. An edge's number holds its polygon (high half) and its first
// point (low half); the last point's edge closes the polygon.
class OwnPoints {
 public:
  using Id = std::uint64_t;
  explicit OwnPoints(const Polygons& polys) : polys_(polys) {}
  bool Any() const {
    for (int k = 0; k < polys_.count; ++k) {
      if (polys_.counts[k] > 0) return true;
    }
    return false;
  }
  template <class EdgeFn>
  void ForEach(EdgeFn edge) const {
    for (int k = 0; k < polys_.count; ++k) {
      const POINT* pts = polys_.parts[k];
      const std::uint32_t n = static_cast<std::uint32_t>(std::max(polys_.counts[k], 0));
      for (std::uint32_t i = 0; i < n; ++i)
        edge((Id{static_cast<std::uint32_t>(k)} << 32) | i, pts[i], pts[i + 1 < n ? i + 1 : 0]);
    }
  }
  const POINT& From(Id id) const { return polys_.parts[id >> 32][id & 0xFFFFFFFFu]; }
  const POINT& To(Id id) const {
    const std::size_t k = static_cast<std::size_t>(id >> 32);
    const std::uint32_t i = static_cast<std::uint32_t>(id) + 1;
    return polys_.parts[k][i < static_cast<std::uint32_t>(polys_.counts[k]) ? i : 0];
  }

 private:
  Polygons polys_;
};

template <class Points>
Rows ScanPolygons(const Points& points, bool winding, const RECT& window, LONG* top) {
  using Id = typename Points::Id;
  Rows rows;
  *top = 0;
  if (!points.Any()) return rows;
  // A level edge crosses no row's centre, and one wholly above or below the window's rows none of
  // those: only the others are kept, counted first so that their list is made once.
  const auto crosses = [&window](const POINT& a, const POINT& b) {
    return a.y != b.y && std::max(a.y, b.y) > window.top && std::min(a.y, b.y) < window.bottom;
  };
  LONG minY = std::numeric_limits<LONG>::max(), maxY = std::numeric_limits<LONG>::min();
  std::size_t crossing = 0;
  points.ForEach([&](Id, const POINT& a, const POINT& b) {
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
    crossing += crosses(a, b) ? 1 : 0;
  });
  const std::int64_t from = std::max<std::int64_t>(minY, window.top), to = std::min<std::int64_t>(maxY, window.bottom);
  *top = static_cast<LONG>(std::max<std::int64_t>(from, minY));
  if (to <= from) return rows;
  std::vector<Id> edges;
  edges.reserve(crossing);
  points.ForEach([&](Id id, const POINT& a, const POINT& b) {
    if (crosses(a, b)) edges.push_back(id);
  });
  ThreadRasterWork().edges += edges.size();
  const auto edge = [&](Id id) { return EdgeOf(points.From(id), points.To(id)); };
  rows.resize(static_cast<std::size_t>(to - from));
  // The edges in the order their rows begin; each row crosses only the active ones, which are held
  // whole in slots that ended edges give back. Crossings well left of the window only add to the
  // winding and those well right of it show nothing: only the ones near it are sorted, and the active
  // list keeps them in that order for the next row, where it changes little.
  const auto upper = [&](Id id) { return std::min(points.From(id).y, points.To(id).y); };
  std::sort(edges.begin(), edges.end(), [&](Id a, Id b) { return upper(a) < upper(b); });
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

}  // namespace

Rows PolygonRows(const Polygons& polys, bool winding, const RECT& window, LONG* top) {
  if (polys.parts != nullptr) return ScanPolygons(OwnPoints(polys), winding, window, top);
  return ScanPolygons(SharedPoints(polys), winding, window, top);
}

}  // namespace gdi
