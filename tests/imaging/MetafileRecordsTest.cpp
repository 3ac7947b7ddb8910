// The records of both metafile kinds, each written here from its format, played onto a bitmap
// and checked at known points; the pictures go to test-artifacts/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MetafileWriter.h"
#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"

namespace {

using namespace metafile_writer;

constexpr COLORREF kBack = RGB(1, 2, 3);
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Pictures of 100 x 50 and 100 x 100 pixels on the 96 dpi reference device, in 0.01 mm.
constexpr int kFrame100 = 2646, kFrame50 = 1323;
constexpr std::uint32_t kNullPen = 0x80000008u, kNullBrush = 0x80000005u;

// --- enhanced metafile pieces ---

EmfWriter& Brush(EmfWriter& e, std::uint32_t slot, COLORREF c) {
  return e.Record(39, {slot, BS_SOLID, c, 0}).Record(37, {slot});
}
EmfWriter& Pen(EmfWriter& e, std::uint32_t slot, int width, COLORREF c) {
  return e.Record(38, {slot, PS_SOLID, static_cast<std::uint32_t>(width), 0, c}).Record(37, {slot});
}
EmfWriter& Box(EmfWriter& e, std::uint32_t type, int l, int t, int r, int b) {
  return e.Raw(type, Fields().I32(l).I32(t).I32(r).I32(b));
}
EmfWriter& Rotate(EmfWriter& e, double degrees, float cx, float cy) {
  const float c = static_cast<float>(std::cos(degrees * M_PI / 180)), s = static_cast<float>(std::sin(degrees * M_PI / 180));
  return e.Raw(35, Fields().F32(c).F32(s).F32(-s).F32(c).F32(cx).F32(cy));
}
// A font of `height` pixels with the face name given.
EmfWriter& Font(EmfWriter& e, std::uint32_t slot, int height, const std::u16string& face) {
  Fields f;
  f.U32(slot).I32(height).I32(0).I32(0).I32(0).I32(FW_NORMAL).U32(0).U32(0);
  for (std::size_t i = 0; i < 32; ++i) f.U16(i < face.size() ? face[i] : 0);
  return e.Raw(82, f).Record(37, {slot});
}
// ExtTextOutW at (x, y) with per-character advances when given.
EmfWriter& TextW(EmfWriter& e, int x, int y, const std::u16string& text, const std::vector<int>& dx = {}) {
  const std::uint32_t fixed = 76, chars = static_cast<std::uint32_t>(text.size());
  const std::uint32_t stringBytes = (2 * chars + 3) / 4 * 4;
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(1).F32(0).F32(0).I32(x).I32(y).U32(chars).U32(fixed).U32(0);
  f.U32(0).U32(0).U32(0).U32(0).U32(dx.empty() ? 0 : fixed + stringBytes);
  for (char16_t c : text) f.U16(c);
  f.Pad4();
  for (int d : dx) f.I32(d);
  return e.Raw(84, f);
}
// A bitmap record's DIB fields (offsets, sizes) with the DIB behind the fixed part.
Fields& DibFields(Fields& f, std::uint32_t fixed, const Dib& d) {
  const auto info = static_cast<std::uint32_t>(d.info.size()), bits = static_cast<std::uint32_t>(d.bits.size());
  return f.U32(fixed).U32(info).U32(fixed + info).U32(bits);
}
std::vector<std::uint32_t> Quadrants(int side, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) px.push_back(y < side / 2 ? (x < side / 2 ? a : b) : (x < side / 2 ? c : d));
  return px;
}
// Region data: the header and the rectangles.
Fields Region(const std::vector<RECT>& rects) {
  Fields f;
  f.U32(32).U32(1).U32(static_cast<std::uint32_t>(rects.size())).U32(static_cast<std::uint32_t>(16 * rects.size()));
  f.U32(0).U32(0).U32(0).U32(0);
  for (const RECT& r : rects) f.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
  return f;
}

// --- Windows metafile pieces ---

WmfWriter Wmf100() {
  WmfWriter w;
  w.Objects(8).Record(0x020B, {0, 0}).Record(0x020C, {100, 100});
  return w;
}
WmfWriter& WmfBrush(WmfWriter& w, COLORREF c, int slot) {
  return w.Record(0x02FC, {BS_SOLID, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16), 0})
      .Record(0x012D, {slot});
}
WmfWriter& WmfPen(WmfWriter& w, int style, int width, COLORREF c, int slot) {
  return w.Record(0x02FA, {style, width, 0, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)})
      .Record(0x012D, {slot});
}
// A device-dependent 1-bit bitmap of 16 x 16: the left half 0 bits, the right half 1 bits.
Fields& HalfBitmap16(Fields& f) {
  f.U16(0).U16(16).U16(16).U16(2).U16(0x0101);
  for (int y = 0; y < 16; ++y) f.U16(0xFF00);  // bytes 0x00, 0xFF: left half 0
  return f;
}
// A region object of one scan with the spans given, rows top to bottom.
Fields& WmfRegion(Fields& f, int top, int bottom, const std::vector<std::pair<int, int>>& spans) {
  const int scanWords = 4 + 2 * static_cast<int>(spans.size());
  f.U16(0).U16(6).U32(0).U16(static_cast<std::uint32_t>(22 + 2 * scanWords)).U16(1).U16(static_cast<std::uint32_t>(2 * spans.size()));
  f.U16(static_cast<std::uint32_t>(spans.front().first)).U16(static_cast<std::uint32_t>(top));
  f.U16(static_cast<std::uint32_t>(spans.back().second)).U16(static_cast<std::uint32_t>(bottom));
  f.U16(static_cast<std::uint32_t>(2 * spans.size())).U16(static_cast<std::uint32_t>(top)).U16(static_cast<std::uint32_t>(bottom));
  for (const auto& [l, r] : spans) f.U16(static_cast<std::uint32_t>(l)).U16(static_cast<std::uint32_t>(r));
  return f.U16(static_cast<std::uint32_t>(2 * spans.size()));
}

// --- the cases ---

// A pixel with the colour it must have, within `tolerance` on each channel.
struct Probe {
  int x, y;
  COLORREF want;
  int tolerance = 0;
};
// A box that must (or must not) hold at least one pixel of a colour: where text lands.
struct Ink {
  RECT box;
  COLORREF colour;
  bool present;
};
struct Case {
  const char* name;
  const char* file;
  std::function<Bytes()> bytes;
  std::vector<Probe> probes;
  std::vector<Ink> ink = {};
};

Bytes LongFaceText() {
  EmfWriter e;
  Font(e, 1, -20, u"Some Long Face Name Of A Font");
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  TextW(e, 10, 10, u"MMMM");
  return e.Handles(4).Finish(kFrame100, kFrame50);
}

Bytes SpacedText() {
  EmfWriter e;
  Font(e, 1, -20, u"Arial");
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  TextW(e, 10, 10, u"HH", {60, 10});
  return e.Finish(kFrame100, kFrame50);
}

Bytes SpacedWmfText() {
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100}).Record(0x0209, {0x00FF, 0}).Record(0x0102, {TRANSPARENT});
  w.Raw(0x02FB, Fields().U16(static_cast<std::uint32_t>(-20)).U16(0).U16(0).U16(0).U16(FW_NORMAL).U32(0).U32(0)
                    .Raw({'A', 'r', 'i', 'a', 'l', 0}).Get());
  w.Record(0x012D, {0});
  w.Raw(0x0A32, Fields().U16(10).U16(10).U16(2).U16(0).Raw({'H', 'H'}).U16(60).U16(10).Get());
  return w.Finish(false);
}

Bytes SmallText() {
  EmfWriter e;
  Font(e, 1, -20, u"Arial");
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  e.Raw(108, Fields().I32(10).I32(10).U32(3).U32(0x100 | 0x200).U32(1).F32(0).F32(0).Raw({'M', 'M', 'M'}));
  return e.Finish(kFrame100, kFrame50);
}

// A shape around the picture's centre, turned by the world transform.
Bytes Turned(double degrees, const std::function<void(EmfWriter&)>& shape) {
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Rotate(e, degrees, 50, 50);
  shape(e);
  return e.Finish(kFrame100, kFrame100);
}

Bytes WmfCurve(std::uint16_t function) {
  WmfWriter w = Wmf100();
  WmfBrush(w, kRed, 0);
  WmfPen(w, function == 0x0817 ? PS_SOLID : PS_NULL, 3, kRed, 1);
  w.Record(function, {10, 50, 50, 90, 90, 90, 10, 10});  // end, start, bottom, right, top, left
  return w.Finish(false);
}

Bytes EmfClockwisePie() {
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen}).Record(57, {2});
  e.Raw(47, Fields().I32(10).I32(10).I32(90).I32(90).I32(90).I32(50).I32(50).I32(10));
  return e.Finish(kFrame100, kFrame100);
}

Bytes EmfChordAndArc() {
  EmfWriter e;
  Brush(e, 1, kBlue).Record(37, {kNullPen});
  e.Raw(46, Fields().I32(10).I32(10).I32(90).I32(90).I32(90).I32(50).I32(50).I32(10));
  Pen(e, 2, 3, kRed);
  e.Raw(45, Fields().I32(10).I32(10).I32(90).I32(90).I32(10).I32(50).I32(50).I32(90));
  return e.Finish(kFrame100, kFrame100);
}

Bytes AngleArc() {
  EmfWriter e;
  Pen(e, 1, 3, kRed);
  e.Record(27, {10, 50});
  e.Raw(41, Fields().I32(50).I32(50).U32(30).F32(0).F32(90));
  return e.Finish(kFrame100, kFrame100);
}

Bytes ArcTo() {
  EmfWriter e;
  Pen(e, 1, 3, kRed);
  e.Record(27, {10, 90});
  e.Raw(55, Fields().I32(10).I32(10).I32(90).I32(90).I32(90).I32(50).I32(50).I32(10));
  e.Record(54, {10, 10});
  return e.Finish(kFrame100, kFrame100);
}

Bytes PolyDraw(bool small) {
  const int xy[] = {10, 10, 90, 10, 90, 50, 90, 90, 50, 90, 10, 90};
  const std::uint8_t types[] = {6, 2, 4, 4, 4, 2 | 1};  // move, line, three Bezier points, line and close
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(6);
  for (int v : xy) small ? f.U16(static_cast<std::uint32_t>(v)) : f.I32(v);
  f.Raw(Bytes(std::begin(types), std::end(types)));
  EmfWriter e;
  Pen(e, 1, 3, kRed);
  e.Raw(small ? 92 : 56, f);
  return e.Finish(kFrame100, kFrame100);
}

Bytes WmfPatBlt() {
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100});
  WmfBrush(w, kRed, 0);
  w.Record(0x061D, {0x0021, 0x00F0, 30, 40, 10, 10});  // PATCOPY, height, width, y, x
  w.Record(0x061D, {0x0062, 0x00FF, 30, 30, 10, 60});  // WHITENESS
  w.Record(0x0940, {0x0021, 0x00F0, 0, 0, 0, 5, 90, 40, 5});  // a DIB copy without a DIB: the brush
  return w.Finish(false);
}

Bytes EmfPatternFills() {
  EmfWriter e;
  Brush(e, 1, kRed);
  Fields blt;
  blt.U32(0).U32(0).U32(0).U32(0).I32(10).I32(10).I32(40).I32(30).U32(PATCOPY).I32(0).I32(0);
  blt.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  e.Raw(76, blt);
  Brush(e, 2, kBlue);
  Fields stretch = blt;
  stretch.I32(1).I32(1);
  Bytes body = stretch.Get();
  Set32(body, 16, 60);
  Set32(body, 24, 30);
  e.Raw(77, body);
  return e.Finish(kFrame100, kFrame50);
}

Bytes Gradient() {
  // A rectangle from red at the left to blue at the right; a green triangle in a record of its own mode.
  Fields rect;
  rect.U32(0).U32(0).U32(0).U32(0).U32(2).U32(1).U32(GRADIENT_FILL_RECT_H);
  rect.I32(0).I32(0).U16(0xFF00).U16(0).U16(0).U16(0);
  rect.I32(50).I32(50).U16(0).U16(0).U16(0xFF00).U16(0);
  rect.U32(0).U32(1);
  Fields tri;
  tri.U32(0).U32(0).U32(0).U32(0).U32(3).U32(1).U32(GRADIENT_FILL_TRIANGLE);
  for (int x : {50, 100}) tri.I32(x).I32(0).U16(0).U16(0xFF00).U16(0).U16(0);
  tri.I32(75).I32(50).U16(0).U16(0xFF00).U16(0).U16(0);
  tri.U32(0).U32(1).U32(2);
  EmfWriter e;
  e.Raw(118, rect).Raw(118, tri);
  return e.Finish(kFrame100, kFrame50);
}

// A bitmap record with a source: AlphaBlend, with BLENDFUNCTION packed into one field.
Fields AlphaRecord(int x, int y, int w, int h, std::uint32_t blend, const Dib& d) {
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).I32(x).I32(y).I32(w).I32(h).U32(blend).I32(0).I32(0);
  f.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  DibFields(f, 108, d).I32(EmfWriter::Width(d)).I32(EmfWriter::Height(d));
  return f.Raw(d.info).Raw(d.bits);
}

Bytes AlphaBlendRecords() {
  EmfWriter e;
  Brush(e, 1, kWhite).Record(37, {kNullPen});
  Box(e, 43, 0, 0, 100, 50);
  // Half of a red bitmap over white; then a bitmap whose own alpha shows red and nothing.
  e.Raw(114, AlphaRecord(10, 5, 40, 20, 128u << 16, MakeDib(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000})));
  e.Raw(114, AlphaRecord(10, 30, 80, 15, (255u << 16) | (AC_SRC_ALPHA << 24),
                         MakeDib(2, 1, {0xFFFF0000, 0x00000000}, 32)));
  return e.Finish(kFrame100, kFrame50);
}

Bytes DibToDevice() {
  const Dib d = MakeDib(20, 20, Quadrants(20, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
  EmfWriter e;
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).I32(10).I32(10).I32(0).I32(0).I32(20).I32(20);
  DibFields(f, 76, d).U32(DIB_RGB_COLORS).U32(0).U32(20).Raw(d.info).Raw(d.bits);
  e.Raw(80, f);
  return e.Finish(kFrame100, kFrame50);
}

Bytes PatternBrushes() {
  const Dib check = MakeDib(2, 2, {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000});
  EmfWriter e;
  Fields f;
  f.U32(1).U32(DIB_RGB_COLORS);
  DibFields(f, 32, check).Raw(check.info).Raw(check.bits);
  e.Raw(94, f).Record(37, {1}).Record(37, {kNullPen});
  Box(e, 43, 10, 10, 50, 40);
  // A monochrome brush takes the text colour for 0 bits and the background colour for 1 bits.
  const Dib mono = MakeMonoDib(2, 2, {0x40000000u, 0x80000000u}, 0, 0xFFFFFF);
  Fields m;
  m.U32(2).U32(DIB_RGB_COLORS);
  DibFields(m, 32, mono).Raw(mono.info).Raw(mono.bits);
  e.Record(24, {kGreen}).Record(25, {kBlue}).Raw(93, m).Record(37, {2});
  Box(e, 43, 60, 10, 90, 40);
  return e.Finish(kFrame100, kFrame50);
}

Bytes WmfPatternBrush() {
  const Dib check = MakeDib(2, 2, {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000});
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100});
  w.Raw(0x0142, Fields().U16(BS_DIBPATTERNPT).U16(DIB_RGB_COLORS).Raw(check.Packed()).Get());
  w.Record(0x012D, {0});
  WmfPen(w, PS_NULL, 0, 0, 1);
  w.Record(0x041B, {40, 50, 10, 10});
  return w.Finish(false);
}

Bytes PatternPen() {
  const Dib red = MakeDib(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  Fields f;
  f.U32(1);
  DibFields(f, 52, red);
  f.U32(PS_GEOMETRIC | PS_SOLID).U32(6).U32(BS_DIBPATTERNPT).U32(DIB_RGB_COLORS).U32(0).U32(0);
  f.Raw(red.info).Raw(red.bits);
  EmfWriter e;
  e.Raw(95, f).Record(37, {1});
  e.Record(27, {10, 25}).Record(54, {90, 25});
  return e.Finish(kFrame100, kFrame50);
}

Bytes WmfOldBitmaps() {
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100}).Record(0x0209, {0x00FF, 0}).Record(0x0201, {0, 0x00FF});
  Fields blt;
  blt.U16(0x0020).U16(0x00CC).U16(0).U16(0).U16(16).U16(16).U16(10).U16(10);
  w.Raw(0x0922, HalfBitmap16(blt).Get());
  Fields stretch;
  stretch.U16(0x0020).U16(0x00CC).U16(16).U16(16).U16(0).U16(0).U16(32).U16(32).U16(10).U16(40);
  w.Raw(0x0B23, HalfBitmap16(stretch).Get());
  return w.Finish(false);
}

Bytes WmfScaledExtents() {
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100}).Record(0x0410, {2, 1, 2, 1});  // y 1/2, x 1/2
  WmfBrush(w, kRed, 0);
  WmfPen(w, PS_NULL, 0, 0, 1);
  w.Record(0x041B, {20, 20, 10, 10});
  w.Record(0x0412, {1, 2, 1, 2});  // the viewport twice as large again
  WmfBrush(w, kBlue, 2);
  w.Record(0x041B, {12, 24, 11, 22});
  return w.Finish(false);
}

Bytes EmfScaledExtents() {
  EmfWriter e;
  e.Record(17, {8})  // anisotropic
      .Record(9, {100, 50}).Record(11, {100, 50}).Record(31, {2, 1, 2, 1});
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Box(e, 43, 10, 10, 20, 20);
  e.Record(32, {2, 1, 2, 1});  // the window twice as large: back to one unit a pixel
  Brush(e, 2, kBlue);
  Box(e, 43, 70, 10, 80, 20);
  return e.Finish(kFrame100, kFrame50);
}

Bytes WmfRegions() {
  WmfWriter w;
  w.Objects(8).Record(0x020B, {0, 0}).Record(0x020C, {50, 100});
  w.Record(0x02FC, {BS_SOLID, 0x00FF, 0, 0});  // 0: red
  Fields a, b, c;
  w.Raw(0x06FF, WmfRegion(a, 5, 15, {{10, 30}, {50, 70}}).Get());  // 1
  w.Record(0x0228, {1, 0});
  w.Record(0x02FC, {BS_SOLID, 0, 0x00FF, 0}).Record(0x012D, {2});  // 2: blue, selected
  w.Raw(0x06FF, WmfRegion(b, 20, 30, {{10, 30}}).Get());           // 3
  w.Record(0x012B, {3});
  w.Raw(0x06FF, WmfRegion(c, 20, 30, {{50, 70}}).Get());  // 4
  w.Record(0x012A, {4});
  w.Record(0x0429, {3, 0, 2, 2});  // the blue region framed in red, 2 wide and high
  return w.Finish(false);
}

Bytes EmfRegions() {
  EmfWriter e;
  e.Record(39, {1, BS_SOLID, kRed, 0}).Handles(8);
  const Fields two = Region({{10, 5, 30, 15}, {50, 5, 70, 15}});
  e.Raw(71, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(two.Size())).U32(1).Raw(two.Get()));
  Brush(e, 2, kBlue);
  const Fields left = Region({{10, 20, 30, 30}}), right = Region({{50, 20, 70, 30}});
  e.Raw(74, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(left.Size())).Raw(left.Get()));
  e.Raw(73, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(right.Size())).Raw(right.Get()));
  const Fields box = Region({{10, 35, 90, 45}});
  e.Raw(72, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(box.Size())).U32(1).U32(2).U32(2)
                .Raw(box.Get()));
  return e.Finish(kFrame100, kFrame50);
}

Bytes ClipByPath() {
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen});
  e.Record(59, {});
  Box(e, 42, 20, 10, 80, 40);
  e.Record(60, {}).Record(67, {RGN_COPY});
  Box(e, 43, 0, 0, 100, 50);
  e.Record(75, {0, RGN_COPY});  // no region: the clip goes
  Brush(e, 2, kBlue);
  Box(e, 43, 0, 45, 100, 50);
  return e.Finish(kFrame100, kFrame50);
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a text record with a long face name", "long-face", LongFaceText, {{95, 45, kBack}},
       {{{8, 8, 92, 40}, kRed, true}}},
      {"spaced text", "spaced-text", SpacedText, {}, {{{66, 8, 95, 40}, kRed, true}, {{28, 8, 62, 40}, kRed, false}}},
      {"spaced text in a Windows metafile", "spaced-text-wmf", SpacedWmfText, {},
       {{{66, 8, 95, 40}, kRed, true}, {{28, 8, 62, 40}, kRed, false}}},
      {"small text-out", "small-text", SmallText, {{95, 45, kBack}}, {{{8, 8, 70, 40}, kRed, true}}},
      {"a rectangle at 30 degrees", "rect-30", [] { return Turned(30, [](EmfWriter& e) { Box(e, 43, -30, -15, 30, 15); }); },
       {{50, 50, kRed}, {72, 62, kRed}, {65, 24, kBack}, {28, 62, kBack}}},
      {"a square at 45 degrees", "rect-45", [] { return Turned(45, [](EmfWriter& e) { Box(e, 43, -20, -20, 20, 20); }); },
       {{50, 50, kRed}, {50, 30, kRed}, {70, 50, kRed}, {30, 30, kBack}, {72, 72, kBack}}},
      {"an ellipse at 30 degrees", "ellipse-30", [] { return Turned(30, [](EmfWriter& e) { Box(e, 42, -30, -12, 30, 12); }); },
       {{50, 50, kRed}, {72, 62, kRed}, {50, 30, kBack}}},
      {"an ellipse at 45 degrees", "ellipse-45", [] { return Turned(45, [](EmfWriter& e) { Box(e, 42, -30, -10, 30, 10); }); },
       {{50, 50, kRed}, {68, 68, kRed}, {58, 40, kBack}}},
      {"a round rectangle at 30 degrees", "roundrect-30",
       [] { return Turned(30, [](EmfWriter& e) { e.Raw(44, Fields().I32(-30).I32(-15).I32(30).I32(15).I32(10).I32(10)); }); },
       {{50, 50, kRed}, {72, 62, kRed}, {65, 24, kBack}}},
      {"a round square at 45 degrees", "roundrect-45",
       [] { return Turned(45, [](EmfWriter& e) { e.Raw(44, Fields().I32(-20).I32(-20).I32(20).I32(20).I32(8).I32(8)); }); },
       {{50, 50, kRed}, {50, 30, kRed}, {70, 50, kRed}, {30, 30, kBack}}},
      {"an arc", "arc-wmf", [] { return WmfCurve(0x0817); }, {{78, 22, kRed}, {22, 78, kBack}, {65, 35, kBack}}},
      {"a pie", "pie-wmf", [] { return WmfCurve(0x081A); },
       {{65, 35, kRed}, {35, 35, kBack}, {65, 65, kBack}, {35, 65, kBack}}},
      {"a chord", "chord-wmf", [] { return WmfCurve(0x0830); }, {{75, 25, kRed}, {60, 40, kBack}, {35, 65, kBack}}},
      {"a pie drawn clockwise", "pie-clockwise", EmfClockwisePie, {{65, 35, kBack}, {35, 35, kRed}, {65, 65, kRed}}},
      {"a chord and an arc", "chord-arc", EmfChordAndArc,
       {{75, 25, kBlue}, {60, 40, kBack}, {22, 78, kRed}, {78, 78, kBack}}},
      {"an angle arc", "angle-arc", AngleArc, {{40, 50, kRed}, {71, 29, kRed}, {29, 71, kBack}, {50, 80, kBack}}},
      {"an arc-to", "arc-to", ArcTo, {{50, 70, kRed}, {78, 22, kRed}, {30, 10, kRed}, {22, 22, kBack}}},
      {"a poly-draw", "poly-draw", [] { return PolyDraw(false); }, {{50, 10, kRed}, {10, 50, kRed}, {30, 90, kRed}, {50, 50, kBack}}},
      {"a poly-draw of 16-bit points", "poly-draw-16", [] { return PolyDraw(true); },
       {{50, 10, kRed}, {10, 50, kRed}, {30, 90, kRed}, {50, 50, kBack}}},
      {"PatBlt", "patblt-wmf", WmfPatBlt, {{30, 25, kRed}, {75, 25, kWhite}, {55, 25, kBack}, {30, 42, kRed}}},
      {"PATCOPY fills without a bitmap", "patcopy", EmfPatternFills, {{30, 25, kRed}, {75, 25, kBlue}, {55, 25, kBack}}},
      {"a gradient fill", "gradient", Gradient,
       {{1, 25, kRed, 8}, {48, 25, kBlue, 12}, {25, 25, RGB(128, 0, 128), 12}, {75, 10, kGreen}, {95, 45, kBack}}},
      {"AlphaBlend", "alphablend", AlphaBlendRecords,
       {{30, 15, RGB(255, 127, 127), 2}, {30, 37, kRed, 1}, {70, 37, kWhite}, {60, 15, kWhite}}},
      {"SetDIBitsToDevice", "dib-to-device", DibToDevice,
       {{15, 15, kRed}, {25, 15, kGreen}, {15, 25, kBlue}, {25, 25, kWhite}, {35, 15, kBack}}},
      {"pattern brushes", "pattern-brush", PatternBrushes,
       {{20, 20, kRed}, {21, 20, kBlue}, {20, 21, kBlue}, {21, 21, kRed}, {70, 20, kGreen}, {71, 20, kBlue},
        {70, 21, kBlue}, {71, 21, kGreen}}},
      {"a pattern brush in a Windows metafile", "pattern-brush-wmf", WmfPatternBrush,
       {{20, 20, kRed}, {21, 20, kBlue}, {20, 21, kBlue}, {21, 21, kRed}, {60, 20, kBack}}},
      {"a pattern pen", "pattern-pen", PatternPen, {{50, 25, kRed}, {50, 23, kRed}, {50, 35, kBack}}},
      {"old bitmap BitBlt and StretchBlt", "old-bitmaps", WmfOldBitmaps,
       {{13, 15, kRed}, {22, 15, kBlue}, {45, 20, kRed}, {65, 20, kBlue}, {90, 45, kBack}}},
      {"window and viewport extents scaled", "scaled-wmf", WmfScaledExtents,
       {{30, 30, kRed}, {15, 15, kBack}, {90, 45, kBlue}, {80, 45, kBack}}},
      {"extents scaled in an enhanced metafile", "scaled-emf", EmfScaledExtents,
       {{30, 30, kRed}, {15, 15, kBack}, {75, 15, kBlue}, {85, 25, kBack}}},
      {"region fills in a Windows metafile", "regions-wmf", WmfRegions,
       {{20, 10, kRed}, {40, 10, kBack}, {60, 10, kRed}, {20, 25, kBlue}, {60, 25, RGB(254, 253, 252)},
        {11, 21, kRed}, {20, 2, kBack}}},
      {"region fills and paints", "regions-emf", EmfRegions,
       {{20, 10, kRed}, {40, 10, kBack}, {60, 10, kRed}, {20, 25, kBlue}, {60, 25, RGB(254, 253, 252)},
        {11, 36, kRed}, {50, 40, kBack}}},
      {"clip by path", "clip-path", ClipByPath, {{50, 25, kRed}, {10, 5, kBack}, {90, 25, kBack}, {10, 47, kBlue}}},
  };
  return cases;
}

std::string ArtifactDir() {
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  return dir;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(MetafileRecordsTest, RecordsDrawWhereTheirWritersPutThem) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.bytes();
    const auto picture = CMetafile::Read(bytes.data(), bytes.size());
    ASSERT_NE(picture, nullptr);
    const SIZE hm = picture->Himetric();
    const int w = static_cast<int>((hm.cx * 96 + 1270) / 2540), h = static_cast<int>((hm.cy * 96 + 1270) / 2540);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    HBRUSH back = CreateSolidBrush(kBack);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, back);
    DeleteObject(back);
    picture->Play(dc, w, h);
    for (const Probe& p : c.probes) {
      const COLORREF got = GetPixel(dc, p.x, p.y);
      EXPECT_TRUE(Near(got, p.want, p.tolerance))
          << "at " << p.x << "," << p.y << ": " << std::hex << got << " for " << p.want;
    }
    for (const Ink& ink : c.ink) {
      bool found = false;
      for (LONG y = ink.box.top; y < ink.box.bottom && !found; ++y)
        for (LONG x = ink.box.left; x < ink.box.right && !found; ++x) found = GetPixel(dc, x, y) == ink.colour;
      EXPECT_EQ(found, ink.present) << "in " << ink.box.left << "," << ink.box.top << " - " << ink.box.right << ","
                                    << ink.box.bottom;
    }
    SelectObject(dc, old);
    // The picture and the file beside it (the files seed the metafile fuzz targets).
    const std::string base = ArtifactDir() + "/metafile-" + c.file;
    EXPECT_TRUE(GdiSaveBitmapPng(bmp, (base + ".png").c_str()));
    const bool enhanced = bytes.size() > 44 && std::string(bytes.begin() + 40, bytes.begin() + 44) == " EMF";
    std::ofstream(base + (enhanced ? ".emf" : ".wmf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    DeleteObject(bmp);
    DeleteDC(dc);
  }
}

}  // namespace
