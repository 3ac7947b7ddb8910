#include "platform/gdi/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/RasterWork.h"

using namespace gdi;

namespace {

RECT Ordered(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The part of rc inside the window (empty rectangles stay empty).
RECT Within(const RECT& rc, const RECT& window) {
  return {std::max(rc.left, window.left), std::max(rc.top, window.top), std::min(rc.right, window.right),
          std::min(rc.bottom, window.bottom)};
}

// rc with each side moved inwards by `by` (outwards when negative), kept to the coordinates there are.
RECT Inset(const RECT& rc, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
  auto side = [](std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
  };
  return {side(rc.left + l), side(rc.top + t), side(rc.right - r), side(rc.bottom - b)};
}

// Row y's span of a shape, cut to the window's columns; false when nothing of it is left. Rows outside
// rc have none.
template <class Spans>
bool SpanIn(const Spans& spans, const RECT& rc, const RECT& window, std::int64_t y, std::int64_t* x0,
            std::int64_t* x1) {
  if (rc.left >= rc.right || y < rc.top || y >= rc.bottom || !spans.Row(y, x0, x1)) return false;
  *x0 = std::max<std::int64_t>(*x0, window.left);
  *x1 = std::min<std::int64_t>(*x1, window.right);
  if (*x0 >= *x1) return false;
  ThreadRasterWork().Pixels(y, *x0, *x1);
  return true;
}

// A shape of one span a row (spans(rc, shrink) gives it for rc, its corners shrunk by `shrink`), over
// the clip's rows: the ring between the shape and the same shape inset by the pen width takes the pen,
// the inset shape the brush. Row by row, each pixel painted once.
template <class Make>
BOOL DrawShape(HDC h, RECT rc, Make spans) {
  Canvas c(LookupDc(h));
  if (!c.dc) return FALSE;
  if (!c.Valid()) return TRUE;
  PenInfo pen = PenOf(c);
  BrushSampler brush(c, c.dc->st.brush);
  std::uint8_t code = BrushCode(c);
  const RECT window = c.LogicalClipBox();
  RasterWork& work = ThreadRasterWork();
  // Without a pen the interior grows to the outline's place, one pixel short at right and bottom.
  const int w = pen.null ? 0 : pen.width;
  const RECT in = pen.null ? Inset(rc, 0, 0, 1, 1) : Inset(rc, w, w, w, w);
  const auto inner = spans(in, 2 * std::int64_t{w});
  const auto outer = spans(rc, 0);
  const RECT& shape = pen.null ? in : rc;
  const std::int64_t from = std::max(shape.top, window.top), to = std::min(shape.bottom, window.bottom);
  for (std::int64_t y = from; y < to; ++y) {
    work.Row(y);
    const int ty = static_cast<int>(y + c.oy);
    auto ring = [&](std::int64_t x0, std::int64_t x1) {
      if (x0 < x1)
        PaintSpan(c, ty, static_cast<int>(x0 + c.ox), static_cast<int>(x1 + c.ox), pen.value, pen.code);
    };
    std::int64_t i0 = 0, i1 = 0, o0, o1;
    const bool inside = SpanIn(inner, in, window, y, &i0, &i1);
    if (inside && !brush.Null())
      PaintSpanBrush(c, ty, static_cast<int>(i0 + c.ox), static_cast<int>(i1 + c.ox), brush, code);
    if (pen.null || !SpanIn(outer, rc, window, y, &o0, &o1)) continue;
    if (!inside) {
      ring(o0, o1);
      continue;
    }
    ring(o0, std::min(o1, i0));
    ring(std::max(o0, i1), o1);
  }
  return TRUE;
}

}  // namespace

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  Canvas c(LookupDc(h));
  if (!c.Valid()) return CLR_INVALID;
  POINT p = c.ToTarget(x, y);
  if (!c.InClip(p.x, p.y)) return CLR_INVALID;
  std::uint32_t v = PenValue(c, color);
  c.t.Put(p.x, p.y, v);
  return ToColorRef(c.t.Get(p.x, p.y));
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC h, int x, int y) {
  Canvas c(LookupDc(h));
  if (!c.t.bits) return CLR_INVALID;
  POINT p = c.ToTarget(x, y);
  if (!c.InClip(p.x, p.y)) return CLR_INVALID;
  return ToColorRef(c.t.Get(p.x, p.y));
}

BOOL LineTo(HDC h, int x, int y) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  {
    Canvas c(dc);
    POINT pts[2] = {dc->st.cur, {x, y}};
    if (c.Valid()) StrokePolyline(c, pts, 2, false);
  }
  dc->st.cur = {x, y};
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int n) {
  Canvas c(LookupDc(h));
  if (!c.dc || !pts || n < 2) return FALSE;
  if (c.Valid()) StrokePolyline(c, pts, n, false);
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD n) {
  DcObj* dc = LookupDc(h);
  if (!dc || !pts) return FALSE;
  for (DWORD i = 0; i < n; ++i) LineTo(h, pts[i].x, pts[i].y);
  return TRUE;
}

namespace {

// The polygons filled with the brush, then each outlined with the pen.
BOOL FillPolygons(HDC h, const Polygons& polys) {
  Canvas c(LookupDc(h));
  if (!c.dc || !polys.counts || polys.count <= 0) return FALSE;
  for (int i = 0; i < polys.count; ++i) {
    if (polys.counts[i] < 0 || (polys.parts != nullptr && polys.counts[i] > 0 && polys.parts[i] == nullptr))
      return FALSE;
  }
  if (!c.Valid()) return TRUE;
  LONG top = 0;
  Rows rows = PolygonRows(polys, c.dc->st.polyFillMode == WINDING, c.LogicalClipBox(), &top);
  PaintRowsBrush(c, top, rows, BrushSampler(c, c.dc->st.brush), BrushCode(c));
  rows = Rows();
  std::size_t at = 0;
  for (int i = 0; i < polys.count; ++i) {
    StrokePolyline(c, polys.parts != nullptr ? polys.parts[i] : polys.points + at, polys.counts[i], true);
    at += static_cast<std::size_t>(polys.counts[i]);
  }
  return TRUE;
}

}  // namespace

BOOL PolyPolygon(HDC h, const POINT* pts, const INT* counts, int polygons) {
  if (!pts) return FALSE;
  return FillPolygons(h, {pts, counts, polygons});
}

BOOL GdiPolyPolygonParts(HDC h, const POINT* const* parts, const INT* counts, int polygons) {
  if (!parts) return FALSE;
  return FillPolygons(h, {nullptr, counts, polygons, parts});
}

BOOL Polygon(HDC h, const POINT* pts, int n) {
  if (n < 2) return FALSE;
  return PolyPolygon(h, pts, &n, 1);
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  return DrawShape(h, Ordered(l, t, r, b), [](const RECT& rc, std::int64_t) { return RectSpans(rc); });
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) {
  // Corners shrink with the pen; the sizes count without their sign.
  auto less = [](int v, std::int64_t by) {
    return static_cast<int>(std::clamp<std::int64_t>(v - by, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
  };
  return DrawShape(h, Ordered(l, t, r, b), [w, hh, less](const RECT& rc, std::int64_t shrink) {
    return RoundRectSpans(rc, less(w, shrink), less(hh, shrink));
  });
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  return DrawShape(h, Ordered(l, t, r, b), [](const RECT& rc, std::int64_t) { return EllipseSpans(rc); });
}

int FillRect(HDC h, const RECT* rc, HBRUSH brush) {
  // A system colour index plus one stands for that colour's brush.
  auto index = reinterpret_cast<std::uintptr_t>(brush);
  if (index >= 1 && index <= 31) {
    HBRUSH solid = CreateSolidBrush(SysColor(static_cast<int>(index) - 1));
    int r = FillRect(h, rc, solid);
    DeleteObject(solid);
    return r;
  }
  Canvas c(LookupDc(h));
  BrushObj* b = LookupBrush(brush);
  if (!c.dc || !rc || !b) return FALSE;
  if (!c.Valid()) return TRUE;
  BrushSampler bs(c, b);
  const RECT in = Within(*rc, c.LogicalClipBox());
  for (LONG y = in.top; y < in.bottom; ++y) PaintSpanBrush(c, y + c.oy, in.left + c.ox, in.right + c.ox, bs, 0xF0);
  return TRUE;
}

int FrameRect(HDC h, const RECT* rc, HBRUSH brush) {
  Canvas c(LookupDc(h));
  BrushObj* b = LookupBrush(brush);
  if (!c.dc || !rc || !b) return FALSE;
  if (!c.Valid() || rc->right <= rc->left || rc->bottom <= rc->top) return TRUE;
  BrushSampler bs(c, b);
  Rgn outer(*rc), inner({rc->left + 1, rc->top + 1, rc->right - 1, rc->bottom - 1});
  PaintRgn(c, Rgn::Combine(outer, inner, Rgn::kDiff), bs, 0xF0);
  return TRUE;
}

BOOL InvertRect(HDC h, const RECT* rc) {
  Canvas c(LookupDc(h));
  if (!c.dc || !rc) return FALSE;
  if (!c.Valid()) return TRUE;
  const RECT in = Within(*rc, c.LogicalClipBox());
  for (LONG y = in.top; y < in.bottom; ++y) PaintSpan(c, y + c.oy, in.left + c.ox, in.right + c.ox, 0, 0x55);
  return TRUE;
}


BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  Canvas c(LookupDc(h));
  auto* r = LookupRgn(rgn);
  BrushObj* b = LookupBrush(brush);
  if (!c.dc || !r || !b) return FALSE;
  if (c.Valid()) PaintRgn(c, r->rgn, BrushSampler(c, b), 0xF0);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  Canvas c(LookupDc(h));
  auto* r = LookupRgn(rgn);
  if (!c.dc || !r) return FALSE;
  if (c.Valid()) PaintRgn(c, r->rgn, BrushSampler(c, c.dc->st.brush), BrushCode(c));
  return TRUE;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  Canvas c(LookupDc(h));
  auto* r = LookupRgn(rgn);
  if (!c.dc || !r) return FALSE;
  if (!c.Valid()) return TRUE;
  for (const RECT& rc : r->rgn.Rects()) {
    for (LONG y = rc.top; y < rc.bottom; ++y) PaintSpan(c, y + c.oy, rc.left + c.ox, rc.right + c.ox, 0, 0x55);
  }
  return TRUE;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hh) {
  Canvas c(LookupDc(h));
  auto* r = LookupRgn(rgn);
  BrushObj* b = LookupBrush(brush);
  if (!c.dc || !r || !b || w < 0 || hh < 0) return FALSE;
  if (!c.Valid()) return TRUE;
  // The frame is the region less its erosion: a pixel stays inside when its
  // neighbours up to w across and h down are in the region too.
  Rgn inner = r->rgn;
  for (int d = 1; d <= w; ++d) {
    Rgn a = r->rgn, bb = r->rgn;
    a.Offset(d, 0);
    bb.Offset(-d, 0);
    inner = Rgn::Combine(Rgn::Combine(inner, a, Rgn::kAnd), bb, Rgn::kAnd);
  }
  for (int d = 1; d <= hh; ++d) {
    Rgn a = r->rgn, bb = r->rgn;
    a.Offset(0, d);
    bb.Offset(0, -d);
    inner = Rgn::Combine(Rgn::Combine(inner, a, Rgn::kAnd), bb, Rgn::kAnd);
  }
  PaintRgn(c, Rgn::Combine(r->rgn, inner, Rgn::kDiff), BrushSampler(c, b), 0xF0);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rc) {
  Canvas c(LookupDc(h));
  if (!c.dc || !rc) return FALSE;
  if (!c.Valid() || rc->right <= rc->left || rc->bottom <= rc->top) return TRUE;
  // Every other pixel of the outline, inverted; drawing twice restores the pixels.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) PaintSpan(c, y + c.oy, x + c.ox, x + c.ox + 1, 0, 0x55);
  };
  for (LONG x = rc->left; x < rc->right; ++x) {
    dot(x, rc->top);
    if (rc->bottom - 1 > rc->top) dot(x, rc->bottom - 1);
  }
  for (LONG y = rc->top + 1; y < rc->bottom - 1; ++y) {
    dot(rc->left, y);
    if (rc->right - 1 > rc->left) dot(rc->right - 1, y);
  }
  return TRUE;
}

namespace {

void HLine(Canvas& c, int x0, int x1, int y, COLORREF color) {
  PaintSpan(c, y + c.oy, x0 + c.ox, x1 + c.ox, PenValue(c, color), 0xF0);
}
void VLine(Canvas& c, int x, int y0, int y1, COLORREF color) {
  std::uint32_t v = PenValue(c, color);
  for (int y = y0; y < y1; ++y) PaintSpan(c, y + c.oy, x + c.ox, x + c.ox + 1, v, 0xF0);
}

}  // namespace

BOOL DrawEdge(HDC h, LPRECT prc, UINT edge, UINT flags) {
  Canvas c(LookupDc(h));
  if (!c.dc || !prc) return FALSE;
  RECT rc = *prc;
  enum { kFace = 15, kShadow = 16, kHilight = 20, kDkShadow = 21, kLight = 22, kWindow = 5, kFrame = 6 };
  // Colours of the outer and inner rings: top-left, then bottom-right.
  COLORREF outTL = 0, outBR = 0, inTL = 0, inBR = 0;
  bool outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  bool soft = flags & BF_SOFT;
  if (flags & BF_MONO) {
    outTL = outBR = inTL = inBR = SysColor(kFrame);
  } else if (flags & BF_FLAT) {
    outTL = outBR = SysColor(kShadow);
    inTL = inBR = SysColor(kFace);
  } else {
    if (edge & BDR_RAISEDOUTER) outTL = SysColor(soft ? kHilight : kLight), outBR = SysColor(kDkShadow);
    if (edge & BDR_SUNKENOUTER) outTL = SysColor(soft ? kDkShadow : kShadow), outBR = SysColor(kHilight);
    if (edge & BDR_RAISEDINNER) inTL = SysColor(soft ? kLight : kHilight), inBR = SysColor(kShadow);
    if (edge & BDR_SUNKENINNER) inTL = SysColor(soft ? kShadow : kDkShadow), inBR = SysColor(kLight);
  }
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (c.Valid()) {
      if (flags & BF_TOP) HLine(c, rc.left, rc.right, rc.top, tl);
      if (flags & BF_LEFT) VLine(c, rc.left, rc.top, rc.bottom, tl);
      if (flags & BF_BOTTOM) HLine(c, rc.left, rc.right, rc.bottom - 1, br);
      if (flags & BF_RIGHT) VLine(c, rc.right - 1, rc.top, rc.bottom, br);
    }
    if (flags & BF_TOP) ++rc.top;
    if (flags & BF_LEFT) ++rc.left;
    if (flags & BF_BOTTOM) --rc.bottom;
    if (flags & BF_RIGHT) --rc.right;
  };
  if (outer) ring(outTL, outBR);
  if (inner) ring(inTL, inBR);
  if ((flags & BF_MIDDLE) && c.Valid() && rc.right > rc.left) {
    COLORREF mid = SysColor((flags & BF_MONO) || (flags & BF_FLAT) ? kWindow : kFace);
    for (LONG y = rc.top; y < rc.bottom; ++y) HLine(c, rc.left, rc.right, y, mid);
  }
  if (flags & BF_ADJUST) *prc = rc;
  return TRUE;
}

namespace {

std::uint32_t Mix16(const TRIVERTEX& a, const TRIVERTEX& b, long num, long den) {
  auto ch = [&](COLOR16 ca, COLOR16 cb) {
    long v = den > 0 ? ca + (static_cast<long>(cb) - ca) * num / den : ca;
    return static_cast<std::uint32_t>(v >> 8) & 0xFF;
  };
  return (ch(a.Red, b.Red) << 16) | (ch(a.Green, b.Green) << 8) | ch(a.Blue, b.Blue);
}

}  // namespace

BOOL GradientFill(HDC h, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nm, ULONG mode) {
  Canvas c(LookupDc(h));
  if (!c.dc || !v || !mesh) return FALSE;
  if (!c.Valid()) return TRUE;
  if (mode == GRADIENT_FILL_TRIANGLE) {
    auto* tris = static_cast<GRADIENT_TRIANGLE*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
      if (tris[i].Vertex1 >= nv || tris[i].Vertex2 >= nv || tris[i].Vertex3 >= nv) return FALSE;
      const TRIVERTEX &a = v[tris[i].Vertex1], &b = v[tris[i].Vertex2], &d = v[tris[i].Vertex3];
      double den = double(b.y - d.y) * (a.x - d.x) + double(d.x - b.x) * (a.y - d.y);
      if (den == 0) continue;
      LONG top = 0;
      const POINT corners[3] = {{a.x, a.y}, {b.x, b.y}, {d.x, d.y}};
      const INT three = 3;
      Rows rows = PolygonRows({corners, &three, 1}, false, c.LogicalClipBox(), &top);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        LONG y = top + static_cast<LONG>(r);
        for (const Span& s : rows[r]) {
          for (LONG x = s.first; x < s.second; ++x) {
            double w1 = (double(b.y - d.y) * (x - d.x) + double(d.x - b.x) * (y - d.y)) / den;
            double w2 = (double(d.y - a.y) * (x - d.x) + double(a.x - d.x) * (y - d.y)) / den;
            double w3 = 1 - w1 - w2;
            auto ch = [&](COLOR16 p, COLOR16 q, COLOR16 z) {
              return static_cast<std::uint32_t>(std::clamp(w1 * p + w2 * q + w3 * z, 0.0, 65535.0)) >> 8;
            };
            std::uint32_t px = (ch(a.Red, b.Red, d.Red) << 16) | (ch(a.Green, b.Green, d.Green) << 8) |
                               ch(a.Blue, b.Blue, d.Blue);
            PaintSpan(c, y + c.oy, x + c.ox, x + c.ox + 1, c.t.Snap(px), 0xF0);
          }
        }
      }
    }
    return TRUE;
  }
  if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE;
  auto* rects = static_cast<GRADIENT_RECT*>(mesh);
  for (ULONG i = 0; i < nm; ++i) {
    if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
    TRIVERTEX a = v[rects[i].UpperLeft], b = v[rects[i].LowerRight];
    RECT rc = Ordered(a.x, a.y, b.x, b.y);
    const RECT in = Within(rc, c.LogicalClipBox());
    // Colours run from the upper-left vertex's edge to the other edge, in steps of one pixel.
    if (mode == GRADIENT_FILL_RECT_H) {
      if (a.x > b.x) std::swap(a, b);
      long span = long{rc.right} - rc.left;
      for (LONG x = in.left; x < in.right; ++x) {
        std::uint32_t px = c.t.Snap(Mix16(a, b, long{x} - rc.left, span));
        for (LONG y = in.top; y < in.bottom; ++y) PaintSpan(c, y + c.oy, x + c.ox, x + c.ox + 1, px, 0xF0);
      }
    } else {
      if (a.y > b.y) std::swap(a, b);
      long span = long{rc.bottom} - rc.top;
      for (LONG y = in.top; y < in.bottom; ++y) {
        PaintSpan(c, y + c.oy, in.left + c.ox, in.right + c.ox, c.t.Snap(Mix16(a, b, long{y} - rc.top, span)), 0xF0);
      }
    }
  }
  return TRUE;
}
