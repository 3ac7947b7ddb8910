// Scan conversion shared by regions and filled shapes: each shape becomes one list of
// spans per row, top row first.
#pragma once

#include <functional>
#include <vector>

#include "platform/gdi/Rgn.h"

namespace gdi {

using Rows = std::vector<std::vector<Span>>;

// Pixels whose centres lie inside the ellipse inscribed in rc (right and bottom exclusive).
Rows EllipseRows(const RECT& rc);
// rc with corners cut by quarter ellipses of a w x h ellipse.
Rows RoundRectRows(const RECT& rc, int w, int h);
// Pixels whose centres lie inside the polygons; *top receives the first row.
Rows PolygonRows(const std::vector<std::vector<POINT>>& polys, bool winding, LONG* top);
// Visits the pixels of a line from (x0, y0) towards (x1, y1); the last point is left out.
void LinePixels(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& visit);

}  // namespace gdi
