// Scan conversion shared by regions and filled shapes: each shape becomes one list of
// spans per row, top row first.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gdi/Rgn.h"

namespace gdi {

using Rows = std::vector<std::vector<Span>>;

// A scan's window that leaves nothing out.
constexpr RECT kEverywhere{std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::min(),
                           std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max()};

// The shapes of rectangles give rows for those of `window` only, cut to its columns; the first row given
// is RowsTop(rc, window).
inline LONG RowsTop(const RECT& rc, const RECT& window) { return rc.top > window.top ? rc.top : window.top; }

// The one span of each row of a shape of a rectangle, cut to the rectangle: Row(y, &x0, &x1) gives
// [x0, x1), false when row y of the rectangle has none.
class EllipseSpans {
 public:
  // The ellipse inscribed in rc: pixels whose centres lie inside.
  explicit EllipseSpans(const RECT& rc);
  bool Row(std::int64_t y, std::int64_t* x0, std::int64_t* x1) const;

 private:
  RECT rc_;
  double cx_, cy_, a_, b_;
};

class RoundRectSpans {
 public:
  // rc with corners cut by quarter ellipses of a w x h ellipse (sizes without their sign).
  RoundRectSpans(const RECT& rc, int w, int h);
  bool Row(std::int64_t y, std::int64_t* x0, std::int64_t* x1) const;

 private:
  RECT rc_;
  std::int64_t height_, cw_, ch_;
  bool corners_;
  EllipseSpans corner_;
};

class RectSpans {
 public:
  explicit RectSpans(const RECT& rc) : rc_(rc) {}
  bool Row(std::int64_t, std::int64_t* x0, std::int64_t* x1) const {
    *x0 = rc_.left;
    *x1 = rc_.right;
    return *x0 < *x1;
  }

 private:
  RECT rc_;
};

// Pixels whose centres lie inside the ellipse inscribed in rc (right and bottom exclusive).
Rows EllipseRows(const RECT& rc, const RECT& window = kEverywhere);
// rc with corners cut by quarter ellipses of a w x h ellipse.
Rows RoundRectRows(const RECT& rc, int w, int h, const RECT& window = kEverywhere);
// rc itself.
Rows RectRows(const RECT& rc, const RECT& window = kEverywhere);

// Polygons as their points one after the other and each one's count (a count below zero counts none);
// or, with `parts`, each polygon's points in a block of its own (`points` is then not read).
struct Polygons {
  const POINT* points;
  const INT* counts;
  int count;
  const POINT* const* parts = nullptr;
};
// Pixels whose centres lie inside the polygons, for the rows of `window` only and cut to its columns;
// *top receives the first row given. Besides the rows it takes a few bytes for each point (four, or
// eight for polygons in blocks of their own).
Rows PolygonRows(const Polygons& polys, bool winding, const RECT& window, LONG* top);

}  // namespace gdi
