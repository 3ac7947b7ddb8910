// Span painting with pens, brushes and raster operations, shared by shapes, fills and text.
#pragma once

#include "platform/gdi/Dc.h"
#include "platform/gdi/Shapes.h"

namespace gdi {

// Pattern value of a brush at a target pixel; `skip` for the gaps of a transparent hatch.
class BrushSampler {
 public:
  BrushSampler(const Canvas& c, const BrushObj* b);
  bool Null() const { return null_; }
  bool Solid() const { return solid_; }
  std::uint32_t Value() const { return value_; }
  std::uint32_t At(int tx, int ty, bool* skip) const;

 private:
  const BrushObj* b_;
  bool null_ = false, solid_ = true, transparent_ = false;
  std::uint32_t value_ = 0, fore_ = 0, back_ = 0;
  int bx_ = 0, by_ = 0;  // target pixel of pattern origin
};

// Applies a ternary code (only P and D matter) with a constant P over [x0, x1) of row ty.
void PaintSpan(Canvas& c, int ty, int x0, int x1, std::uint32_t p, std::uint8_t code);
void PaintSpanBrush(Canvas& c, int ty, int x0, int x1, const BrushSampler& b, std::uint8_t code);
// Rows given in logical coordinates.
void PaintRows(Canvas& c, LONG top, const Rows& rows, std::uint32_t p, std::uint8_t code);
void PaintRowsBrush(Canvas& c, LONG top, const Rows& rows, const BrushSampler& b, std::uint8_t code);
void PaintRgn(Canvas& c, const Rgn& r, const BrushSampler& b, std::uint8_t code);  // r in logical coordinates

// The pen of a DC resolved for painting.
struct PenInfo {
  bool null = true;
  int width = 1;
  UINT style = PS_SOLID;
  std::uint32_t value = 0;
  std::uint8_t code = 0xF0;
};
PenInfo PenOf(const Canvas& c);
std::uint8_t BrushCode(const Canvas& c);  // the DC's binary raster operation as a ternary code

// Draws a polyline with the DC's pen (each segment leaves out its end point for thin pens).
void StrokePolyline(Canvas& c, const POINT* pts, int n, bool closed);

COLORREF SysColor(int index);

}  // namespace gdi
