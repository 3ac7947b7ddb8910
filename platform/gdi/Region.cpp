/*
 * Win32-style region calls over gdi::Rgn values kept behind handles. Creation calls order the
 * corners they get. They then scan a shape into rows of spans or sweep caller rectangles, and pass
 * the value to NewRegion. The other calls find the handle with LookupRgn, fail on an unknown one,
 * and read or replace its Rgn. Most of them return the region's complexity, with NULLREGION for an
 * empty region.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"

using gdi::Rgn;
using gdi::LookupRgn;

namespace {

// Accepts corners in either order: Ordered(10, 0, 2, 5) gives {2, 0, 10, 5}. A zero width or
// height stays as it is and makes an empty Rgn.
RECT Ordered(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return gdi::NewRegion(Rgn(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  RECT rc = Ordered(left, top, right, bottom);
  // With the default window the rows begin at rc.top, so that is the row FromRows is given.
  return gdi::NewRegion(Rgn::FromRows(rc.top, gdi::RoundRectRows(rc, w, h)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  RECT rc = Ordered(left, top, right, bottom);
  return gdi::NewRegion(Rgn::FromRows(rc.top, gdi::EllipseRows(rc)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN GdiCreatePolyPolygonRgnIn(const POINT* pts, const INT* counts, int polygons, int fillMode,
                                const RECT& window) {
  // A null array, no polygons or any negative count gives no handle, not an empty region.
  if (!pts || !counts || polygons <= 0) return nullptr;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return nullptr;
  }
  LONG top = 0;
  // PolygonRows writes the first row it gives into top, which is where the bands start.
  auto rows = gdi::PolygonRows({pts, counts, polygons}, fillMode == WINDING, window, &top);
  return gdi::NewRegion(Rgn::FromRows(top, rows));
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polygons, int fillMode) {
  return GdiCreatePolyPolygonRgnIn(pts, counts, polygons, fillMode, gdi::kEverywhere);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 0) return nullptr;
  return CreatePolyPolygonRgn(pts, &count, 1, fillMode);
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD bytes, const RGNDATA* data) {
  (void)xform;  // only identity transforms are used
  if (!data || bytes < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = data->rdh;
  // The rectangles start dwSize bytes into data, so dwSize must cover the header and fit within
  // bytes. room counts the whole RECTs that follow, and an nCount above it is refused rather than
  // read.
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES || h.dwSize > bytes) return nullptr;
  std::size_t room = (bytes - h.dwSize) / sizeof(RECT);
  if (h.nCount > room) return nullptr;
  std::vector<RECT> rects(h.nCount);
  if (h.nCount) {
    // The copy is byte-wise because the rectangles sit at a caller-given offset. FromRects then
    // sorts them, drops empty ones and merges overlaps.
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + h.dwSize, h.nCount * sizeof(RECT));
  }
  return gdi::NewRegion(Rgn::FromRects(rects));
}

DWORD GetRegionData(HRGN rgn, DWORD bytes, LPRGNDATA data) {
  auto* r = LookupRgn(rgn);
  if (!r) return 0;
  const auto& rects = r->rgn.Rects();
  DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  // With no buffer only the size comes back. A buffer smaller than need gets nothing written and a
  // zero result.
  if (!data) return need;
  if (bytes < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->rgn.Box();
  if (!rects.empty()) {
    std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  }
  return need;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  auto* d = LookupRgn(dst);
  auto* a = LookupRgn(src1);
  if (!d || !a) return ERROR;
  // RGN_COPY ignores src2, and dst then shares src1's rectangles.
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
    return d->rgn.Complexity();
  }
  auto* b = LookupRgn(src2);
  // Only modes 1 to 4 pass, the values Rgn::Op uses. dst may also be src1 or src2, because Combine
  // builds its result before the assignment replaces dst.
  if (!b || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  d->rgn = Rgn::Combine(a->rgn, b->rgn, mode);
  return d->rgn.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto* r = LookupRgn(rgn);
  if (!r) return ERROR;
  r->rgn.Offset(dx, dy);
  return r->rgn.Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rc) {
  auto* r = LookupRgn(rgn);
  if (!r || !rc) return ERROR;
  *rc = r->rgn.Box();
  return r->rgn.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto* r = LookupRgn(rgn);
  return r && r->rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  auto* r = LookupRgn(rgn);
  if (!r || !rc) return FALSE;
  // The rectangle is ordered first, so one given right to left is still tested.
  return r->rgn.Intersects(Ordered(rc->left, rc->top, rc->right, rc->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto* ra = LookupRgn(a);
  auto* rb = LookupRgn(b);
  if (!ra || !rb) return ERROR;
  return ra->rgn == rb->rgn ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  auto* r = LookupRgn(rgn);
  if (!r) return FALSE;
  // A new value is assigned, so copies of the old region held elsewhere keep their rectangles.
  r->rgn = Rgn(Ordered(left, top, right, bottom));
  return TRUE;
}

std::vector<RECT> GdiRegionRects(HRGN rgn) {
  auto* r = LookupRgn(rgn);
  return r ? r->rgn.Rects() : std::vector<RECT>();
}
