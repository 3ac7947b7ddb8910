#include "platform/gdi/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/LineScan.h"

// Colours come from the window module when it is there.
DWORD GetSysColor(int index) __attribute__((weak));

namespace gdi {

COLORREF SysColor(int index) {
  if (GetSysColor) return GetSysColor(index);
  // The classic scheme, for a drawing module used on its own.
  static const COLORREF kFace = RGB(212, 208, 200);
  static const COLORREF kClassic[] = {
      kFace,              RGB(58, 110, 165), RGB(10, 36, 106),   RGB(128, 128, 128), kFace,
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      kFace,              kFace,             RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      kFace,              RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),      kFace,
      RGB(255, 255, 255), RGB(64, 64, 64),   kFace,              RGB(0, 0, 0),       RGB(255, 255, 225)};
  return index >= 0 && index < 25 ? kClassic[index] : 0;
}

namespace {

// 8x8 hatch masks, one byte per row, bit 7 = leftmost pixel.
const std::uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

BrushSampler::BrushSampler(const Canvas& c, const BrushObj* b) : b_(b) {
  if (!b || b->style == BS_NULL) {
    null_ = true;
    return;
  }
  const DcState& st = c.dc->st;
  COLORREF color = b->dcBrush ? st.dcBrushColor : b->color;
  bx_ = c.devOrigin.x + st.brushOrg.x;
  by_ = c.devOrigin.y + st.brushOrg.y;
  switch (b->style) {
    case BS_SOLID:
      value_ = PenValue(c, color);
      return;
    case BS_HATCHED:
      solid_ = false;
      fore_ = PenValue(c, color);
      back_ = PenValue(c, st.bkColor);
      transparent_ = st.bkMode == TRANSPARENT;
      return;
    default:
      solid_ = b->pattern.empty();
      fore_ = PenValue(c, st.textColor);
      back_ = PenValue(c, st.bkColor);
      if (c.t.mono) fore_ = 0, back_ = 0xFFFFFF;
      return;
  }
}

std::uint32_t BrushSampler::At(int tx, int ty, bool* skip) const {
  *skip = false;
  if (solid_) return value_;
  if (b_->style == BS_HATCHED) {
    bool on = (kHatch[b_->hatch][Mod(ty - by_, 8)] >> (7 - Mod(tx - bx_, 8))) & 1;
    if (!on && transparent_) *skip = true;
    return on ? fore_ : back_;
  }
  std::uint32_t v = b_->pattern[static_cast<std::size_t>(Mod(ty - by_, b_->patH)) * b_->patW + Mod(tx - bx_, b_->patW)];
  if (b_->monoPattern) return v ? back_ : fore_;
  return v;
}

void PaintSpan(Canvas& c, int ty, int x0, int x1, std::uint32_t p, std::uint8_t code) {
  c.ForSpan(ty, x0, x1, [&](int y, int a, int b) {
    if (c.t.bpp == 32 && !c.t.masks[0]) {
      std::uint32_t* row = c.t.Row32(y);
      if (code == 0xF0) {
        std::fill(row + a, row + b, p);
      } else {
        for (int x = a; x < b; ++x) row[x] = Rop3(code, p, 0, row[x] & 0xFFFFFF);
      }
      return;
    }
    for (int x = a; x < b; ++x) c.t.Put(x, y, code == 0xF0 ? p : Rop3(code, p, 0, c.t.Get(x, y)));
  });
}

void PaintSpanBrush(Canvas& c, int ty, int x0, int x1, const BrushSampler& bs, std::uint8_t code) {
  if (bs.Null()) return;
  if (bs.Solid()) {
    PaintSpan(c, ty, x0, x1, bs.Value(), code);
    return;
  }
  const bool words = c.t.bpp == 32 && !c.t.masks[0];
  c.ForSpan(ty, x0, x1, [&](int y, int a, int b) {
    std::uint32_t* row = words ? c.t.Row32(y) : nullptr;
    for (int x = a; x < b; ++x) {
      bool skip;
      std::uint32_t p = bs.At(x, y, &skip);
      if (skip) continue;
      if (row) {
        row[x] = (code == 0xF0 ? p : Rop3(code, p, 0, row[x] & 0xFFFFFF)) & 0xFFFFFF;
      } else {
        c.t.Put(x, y, Rop3(code, p, 0, c.t.Get(x, y)));
      }
    }
  });
}

void PaintRows(Canvas& c, LONG top, const Rows& rows, std::uint32_t p, std::uint8_t code) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const Span& s : rows[i]) PaintSpan(c, top + static_cast<LONG>(i) + c.oy, s.first + c.ox, s.second + c.ox, p, code);
  }
}

void PaintRowsBrush(Canvas& c, LONG top, const Rows& rows, const BrushSampler& b, std::uint8_t code) {
  if (b.Null()) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const Span& s : rows[i]) {
      PaintSpanBrush(c, top + static_cast<LONG>(i) + c.oy, s.first + c.ox, s.second + c.ox, b, code);
    }
  }
}

void PaintRgn(Canvas& c, const Rgn& r, const BrushSampler& b, std::uint8_t code) {
  if (b.Null()) return;
  for (const RECT& rc : r.Rects()) {
    for (LONG y = rc.top; y < rc.bottom; ++y) PaintSpanBrush(c, y + c.oy, rc.left + c.ox, rc.right + c.ox, b, code);
  }
}

std::uint8_t BrushCode(const Canvas& c) { return Rop2ToRop3(c.dc->st.rop2); }

PenInfo PenOf(const Canvas& c) {
  PenInfo p;
  const PenObj* pen = c.dc->st.pen;
  if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL) return p;
  p.null = false;
  p.style = pen->style & PS_STYLE_MASK;
  p.width = std::max(pen->width, 1);
  p.value = PenValue(c, pen->dcPen ? c.dc->st.dcPenColor : pen->color);
  p.code = BrushCode(c);
  return p;
}

namespace {

// Dash patterns of thin styled pens, in pixels: on, off, on, off...
const std::vector<int>& DashOf(UINT style) {
  static const std::vector<int> kNone, kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3},
      kAlt{1, 1};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    case PS_ALTERNATE: return kAlt;
    default: return kNone;
  }
}

}  // namespace

void StrokePolyline(Canvas& c, const POINT* pts, int n, bool closed) {
  PenInfo pen = PenOf(c);
  if (pen.null || n < 2) return;
  int segs = closed ? n : n - 1;
  const RECT window = c.LogicalClipBox();
  if (pen.width <= 1) {
    const auto& dash = DashOf(pen.style);
    std::int64_t total = 0;
    for (int d : dash) total += d;
    std::uint32_t bk = PenValue(c, c.dc->st.bkColor);
    bool opaque = c.dc->st.bkMode == OPAQUE;
    // The pattern runs on from one segment to the next.
    std::int64_t phase = 0;
    for (int i = 0; i < segs; ++i) {
      const POINT& a = pts[i];
      const POINT& b = pts[(i + 1) % n];
      LinePixels(a.x, a.y, b.x, b.y, window, [&](LONG x, LONG y, std::int64_t step) {
        bool on = true;
        if (total > 0) {
          std::int64_t pos = (phase + step) % total;
          std::size_t k = 0;
          while (pos >= dash[k]) pos -= dash[k++];
          on = (k % 2) == 0;
        }
        if (on) PaintSpan(c, y + c.oy, x + c.ox, x + c.ox + 1, pen.value, pen.code);
        else if (opaque) PaintSpan(c, y + c.oy, x + c.ox, x + c.ox + 1, bk, pen.code);
      });
      phase = (phase + LineLength(a.x, a.y, b.x, b.y)) % std::max<std::int64_t>(total, 1);
    }
    return;
  }
  // Wide pens: the union of round-ended segments over the clip's rows, painted once so XOR modes stay clean.
  LONG minY = pts[0].y, maxY = pts[0].y;
  for (int i = 0; i < n; ++i) minY = std::min(minY, pts[i].y), maxY = std::max(maxY, pts[i].y);
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{minY} - pen.width, window.top);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{maxY} + pen.width + 2, window.bottom);
  if (top >= bottom) return;
  Rows rows(static_cast<std::size_t>(bottom - top));
  for (int i = 0; i < segs; ++i) WideSegmentRows(rows, static_cast<LONG>(top), pts[i], pts[(i + 1) % n], pen.width, window);
  Rgn merged = Rgn::FromRows(static_cast<LONG>(top), rows);
  for (const RECT& rc : merged.Rects()) {
    for (LONG y = rc.top; y < rc.bottom; ++y) PaintSpan(c, y + c.oy, rc.left + c.ox, rc.right + c.ox, pen.value, pen.code);
  }
}

}  // namespace gdi
