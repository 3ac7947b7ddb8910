// The records of both metafile kinds, each written here from its format, played onto a bitmap
// and checked at known points; the pictures go to test-artifacts/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "MetafileCases.h"

namespace {

using namespace metafile_cases;

Bytes LongFaceText() {
  EmfWriter e;
  Font(e, 1, -20, u"Some Long Face Name Of A Font");
  // Red text colour and a transparent background mode, so only the glyphs are painted and not
  // their cells. The case looks for red inside (8, 8)–(92, 40), where the four Ms fall, and for
  // the background at (95, 45).
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  TextW(e, 10, 10, u"MMMM");
  return e.Handles(4).Finish(kFrame100, kFrame50);
}

Bytes SpacedText() {
  EmfWriter e;
  Font(e, 1, -20, u"Arial");
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  // The advances {60, 10} put the second H at x 10 + 60 = 70. The case wants red between x 66 and
  // 95, and none in the gap from 28 to 62, which natural spacing would have filled.
  TextW(e, 10, 10, u"HH", {60, 10});
  return e.Finish(kFrame100, kFrame50);
}

Bytes SpacedWmfText() {
  WmfWriter w;
  // WMF parameters run in reverse, so {50, 100} is a window 50 high and 100 wide. Text colour
  // {0x00FF, 0} is the low and high words of red. Transparent mode leaves the cells unpainted.
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100}).Record(0x0209, {0x00FF, 0}).Record(0x0102, {TRANSPARENT});
  // A font 20 high (negative, so the height is the character height) and of normal weight. The two
  // zero longs cover the italic-to-charset and precision-to-pitch bytes, followed by the face name
  // and its terminating zero.
  w.Raw(0x02FB, Fields().U16(static_cast<std::uint32_t>(-20)).U16(0).U16(0).U16(0).U16(FW_NORMAL).U32(0).U32(0)
                    .Raw({'A', 'r', 'i', 'a', 'l', 0}).Get());
  w.Record(0x012D, {0});
  // ExtTextOut with y 10, x 10, two characters and no options, so no clip rectangle is present.
  // The same advances of 60 and 10 follow, so this should give the same picture as SpacedText.
  w.Raw(0x0A32, Fields().U16(10).U16(10).U16(2).U16(0).Raw({'H', 'H'}).U16(60).U16(10).Get());
  return w.Finish(false);
}

Bytes SmallText() {
  EmfWriter e;
  Font(e, 1, -20, u"Arial");
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  // SMALLTEXTOUT at (10, 10) with three characters. ETO_NO_RECT (0x100) drops the bounds
  // rectangle, and ETO_SMALL_CHARS (0x200) makes the string one byte per character. Graphics mode
  // 1 and zero scales follow.
  e.Raw(108, Fields().I32(10).I32(10).U32(3).U32(0x100 | 0x200).U32(1).F32(0).F32(0).Raw({'M', 'M', 'M'}));
  return e.Finish(kFrame100, kFrame50);
}

// A shape around the picture's centre, turned by the world transform.
Bytes Turned(double degrees, const std::function<void(EmfWriter&)>& shape) {
  // The brush and null pen are chosen before the rotation about (50, 50), so shapes are written
  // around the origin. For example, the probe at (72, 62) is 25 units along the turned 30-degree
  // axis of a box reaching 30.
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Rotate(e, degrees, 50, 50);
  shape(e);
  return e.Finish(kFrame100, kFrame100);
}

Bytes WmfCurve(std::uint16_t function) {
  WmfWriter w = Wmf100();
  WmfBrush(w, kRed, 0);
  // An arc has no inside, so it alone gets a solid 3-wide pen. The pie and chord are drawn by the
  // brush with a null pen, so any red they show comes from their fill.
  WmfPen(w, function == 0x0817 ? PS_SOLID : PS_NULL, 3, kRed, 1);
  // Start (90, 50) and end (50, 10) on the box 10–90, taken counter-clockwise, cover the
  // upper-right quarter. That is why the arc probe at (78, 22) is red and (22, 78) is not.
  w.Record(function, {10, 50, 50, 90, 90, 90, 10, 10});  // end, start, bottom, right, top, left
  return w.Finish(false);
}

Bytes EmfClockwisePie() {
  EmfWriter e;
  // Arc direction 2 is clockwise. The pie uses the same box and points as the WMF one but now
  // sweeps from the right through the bottom and left up to the top. So (35, 35) and (65, 65) are
  // red while the upper-right (65, 35) stays empty.
  Brush(e, 1, kRed).Record(37, {kNullPen}).Record(57, {2});
  e.Raw(47, Fields().I32(10).I32(10).I32(90).I32(90).I32(90).I32(50).I32(50).I32(10));
  return e.Finish(kFrame100, kFrame100);
}

Bytes EmfChordAndArc() {
  EmfWriter e;
  Brush(e, 1, kBlue).Record(37, {kNullPen});
  // A chord counter-clockwise from (90, 50) to (50, 10) cuts off the upper-right corner, which is
  // blue at (75, 25).
  e.Raw(46, Fields().I32(10).I32(10).I32(90).I32(90).I32(90).I32(50).I32(50).I32(10));
  Pen(e, 2, 3, kRed);
  // An arc from (10, 50) counter-clockwise to (50, 90) draws the lower-left quarter; the probe at
  // (22, 78) checks it.
  e.Raw(45, Fields().I32(10).I32(10).I32(90).I32(90).I32(10).I32(50).I32(50).I32(90));
  return e.Finish(kFrame100, kFrame100);
}

Bytes AngleArc() {
  EmfWriter e;
  Pen(e, 1, 3, kRed);
  e.Record(27, {10, 50});
  // An angle arc of radius 30 about (50, 50), starting at 0 degrees and sweeping 90. It first
  // draws a line from the current point (10, 50) to the arc's start (80, 50), hence red at (40,
  // 50). It then arcs up to (50, 20), passing (71, 29) at 45 degrees.
  e.Raw(41, Fields().I32(50).I32(50).U32(30).F32(0).F32(90));
  return e.Finish(kFrame100, kFrame100);
}

Bytes ArcTo() {
  EmfWriter e;
  Pen(e, 1, 3, kRed);
  e.Record(27, {10, 90});
  // ArcTo first draws a line from (10, 90) to the start (90, 50), so (50, 70) is red. It then arcs
  // counter-clockwise to (50, 10), and the LineTo that follows begins from that end, so (30, 10)
  // is red.
  e.Raw(55, Fields().I32(10).I32(10).I32(90).I32(90).I32(90).I32(50).I32(50).I32(10));
  e.Record(54, {10, 10});
  return e.Finish(kFrame100, kFrame100);
}

Bytes PolyDraw(bool small) {
  const int xy[] = {10, 10, 90, 10, 90, 50, 90, 90, 50, 90, 10, 90};
  const std::uint8_t types[] = {6, 2, 4, 4, 4, 2 | 1};  // move, line, three Bezier points, line and close
  Fields f;
  // The bounds are zero, followed by six points. The outline goes from (10, 10) along the top and
  // curves down the right side to (50, 90). It then runs to (10, 90) and closes back to (10, 10),
  // so the centre (50, 50) is never inked.
  f.U32(0).U32(0).U32(0).U32(0).U32(6);
  // POLYDRAW16 (92) stores each coordinate in 16 bits and POLYDRAW (56) in 32. The same figure
  // must come out of both.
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
  // The rop PATCOPY (0x00F00021) is split into its low and high words. Like every WMF parameter
  // list it is written last-first, so this fills x 10–50, y 10–40 with the red brush.
  w.Record(0x061D, {0x0021, 0x00F0, 30, 40, 10, 10});  // PATCOPY, height, width, y, x
  // A 30-by-30 white box at (60, 10) that ignores the brush.
  w.Record(0x061D, {0x0062, 0x00FF, 30, 30, 10, 60});  // WHITENESS
  // A DIB copy with PATCOPY and no bitmap reads, in reverse, as source y and x and a reserved
  // word, then 5 high, 90 wide, at y 40, x 5. The brush fills that strip, so (30, 42) is red.
  w.Record(0x0940, {0x0021, 0x00F0, 0, 0, 0, 5, 90, 40, 5});  // a DIB copy without a DIB: the brush
  return w.Finish(false);
}

Bytes EmfPatternFills() {
  EmfWriter e;
  Brush(e, 1, kRed);
  Fields blt;
  // BITBLT fields: zero bounds; destination (10, 10) sized 40 by 30; PATCOPY; source origin zero;
  // an identity transform; then zero colour, usage, offsets and sizes, so the record carries no
  // source bitmap.
  blt.U32(0).U32(0).U32(0).U32(0).I32(10).I32(10).I32(40).I32(30).U32(PATCOPY).I32(0).I32(0);
  blt.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  e.Raw(76, blt);
  Brush(e, 2, kBlue);
  // STRETCHBLT is the same record plus a 1-by-1 source size. The copied fields at offsets 16 and
  // 24 then become 60 and 30, moving the box to x 60 with width 30, where the blue probe at (75,
  // 25) looks.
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
  // Two vertices, one rectangle, horizontal mode. Each vertex is x, y and 16-bit red, green, blue
  // and alpha, where 0xFF00 is full. So the colour runs from red at x 0 to blue at x 50, and
  // halfway, at x 25, the case expects about RGB(128, 0, 128).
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
  // Destination, then the blend function where a raster operation would go, source origin zero,
  // identity transform, and zero background colour and usage. The bitmap fields follow, then the
  // source size taken from the DIB itself.
  f.U32(0).U32(0).U32(0).U32(0).I32(x).I32(y).I32(w).I32(h).U32(blend).I32(0).I32(0);
  f.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  DibFields(f, 108, d).I32(EmfWriter::Width(d)).I32(EmfWriter::Height(d));
  return f.Raw(d.info).Raw(d.bits);
}

Bytes AlphaBlendRecords() {
  EmfWriter e;
  // A white box under the whole picture, so each blend is made against white and not the
  // background.
  Brush(e, 1, kWhite).Record(37, {kNullPen});
  Box(e, 43, 0, 0, 100, 50);
  // Half of a red bitmap over white; then a bitmap whose own alpha shows red and nothing.
  e.Raw(114, AlphaRecord(10, 5, 40, 20, 128u << 16, MakeDib(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000})));
  // With constant alpha 255 the bitmap's own alpha decides. The 2-by-1 DIB stretched to 80 wide
  // puts opaque red on the left, so (30, 37) is red, and nothing on the right, so (70, 37) stays
  // white.
  e.Raw(114, AlphaRecord(10, 30, 80, 15, (255u << 16) | (AC_SRC_ALPHA << 24),
                         MakeDib(2, 1, {0xFFFF0000, 0x00000000}, 32)));
  return e.Finish(kFrame100, kFrame50);
}

Bytes DibToDevice() {
  const Dib d = MakeDib(20, 20, Quadrants(20, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
  EmfWriter e;
  Fields f;
  // Destination (10, 10), source origin zero and a 20-by-20 source. After the bitmap fields come
  // the colour usage, start scan 0 and 20 scans, so the whole DIB lands at x and y 10–30 with one
  // quadrant per probe.
  f.U32(0).U32(0).U32(0).U32(0).I32(10).I32(10).I32(0).I32(0).I32(20).I32(20);
  DibFields(f, 76, d).U32(DIB_RGB_COLORS).U32(0).U32(20).Raw(d.info).Raw(d.bits);
  e.Raw(80, f);
  return e.Finish(kFrame100, kFrame50);
}

Bytes PatternBrushes() {
  const Dib check = MakeDib(2, 2, {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000});
  EmfWriter e;
  // The 2-by-2 check repeats from pixel to pixel. Inside 10–50 by 10–40, (20, 20) and (21, 21) are
  // red while (21, 20) and (20, 21) are blue.
  PatternBrush(e, 1, check).Record(37, {kNullPen});
  Box(e, 43, 10, 10, 50, 40);
  // A monochrome brush takes the text colour for 0 bits and the background colour for 1 bits.
  const Dib mono = MakeMonoDib(2, 2, {0x40000000u, 0x80000000u}, 0, 0xFFFFFF);
  // Brush index 2 with RGB usage. Each row's pixels are the top bits of its word, so 0x4… gives 0
  // then 1 and 0x8… gives 1 then 0, which makes the check the probes find in green and blue.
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
  // DIBCREATEPATTERNBRUSH takes the style and colour usage, followed by the whole packed DIB. It
  // becomes object 0, which the following record selects.
  w.Raw(0x0142, Fields().U16(BS_DIBPATTERNPT).U16(DIB_RGB_COLORS).Raw(check.Packed()).Get());
  w.Record(0x012D, {0});
  WmfPen(w, PS_NULL, 0, 0, 1);
  // Rectangle written in reverse: bottom 40, right 50, top 10, left 10.
  w.Record(0x041B, {40, 50, 10, 10});
  return w.Finish(false);
}

Bytes PatternPen() {
  const Dib red = MakeDib(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  Fields f;
  // EXTCREATEPEN for pen 1. Its bitmap fields precede the style, the width 6 and BS_DIBPATTERNPT,
  // whose colour field holds the DIB colour usage. The line at y 25 is therefore red 2 pixels off
  // at y 23 but not at y 35.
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
  // Text colour red, and background colour {0, 0x00FF} as low then high word, which is blue. These
  // are the two colours the probes find in each copied bitmap.
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100}).Record(0x0209, {0x00FF, 0}).Record(0x0201, {0, 0x00FF});
  Fields blt;
  // In reverse: SRCCOPY (0x00CC0020), source y and x 0, 16 high and 16 wide, to y 10, x 10.
  blt.U16(0x0020).U16(0x00CC).U16(0).U16(0).U16(16).U16(16).U16(10).U16(10);
  w.Raw(0x0922, HalfBitmap16(blt).Get());
  Fields stretch;
  // In reverse: SRCCOPY, a 16-by-16 source from (0, 0), stretched to 32 by 32 at y 10, x 40. The
  // bitmap therefore spans x 40–72, covering the probes at x 45 and 65.
  stretch.U16(0x0020).U16(0x00CC).U16(16).U16(16).U16(0).U16(0).U16(32).U16(32).U16(10).U16(40);
  w.Raw(0x0B23, HalfBitmap16(stretch).Get());
  return w.Finish(false);
}

Bytes WmfScaledExtents() {
  WmfWriter w;
  // Halving the 100-by-50 window makes each unit 2 pixels, so the red rectangle 10–20 lands on
  // pixels 20–40. That puts (30, 30) in it and (15, 15) outside.
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100}).Record(0x0410, {2, 1, 2, 1});  // y 1/2, x 1/2
  WmfBrush(w, kRed, 0);
  WmfPen(w, PS_NULL, 0, 0, 1);
  w.Record(0x041B, {20, 20, 10, 10});
  // Doubling the viewport too gives 4 pixels a unit. The blue rectangle left 22, top 11, right 24,
  // bottom 12 covers x 88–96, y 44–48, so (90, 45) is blue and (80, 45) is not.
  w.Record(0x0412, {1, 2, 1, 2});  // the viewport twice as large again
  WmfBrush(w, kBlue, 2);
  w.Record(0x041B, {12, 24, 11, 22});
  return w.Finish(false);
}

Bytes EmfScaledExtents() {
  EmfWriter e;
  // A 100-by-50 window on a 100-by-50 viewport, then the viewport scaled by 2/1 each way. The red
  // box 10–20 therefore covers pixels 20–40.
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
  // Object 0 is a solid brush whose COLORREF is split into the words 0x00FF and 0, which is red.
  w.Record(0x02FC, {BS_SOLID, 0x00FF, 0, 0});  // 0: red
  Fields a, b, c;
  // One band from y 5 to 15 holding the spans 10–30 and 50–70, so red shows at x 20 and 60 but not
  // at x 40.
  w.Raw(0x06FF, WmfRegion(a, 5, 15, {{10, 30}, {50, 70}}).Get());  // 1
  // Region 1 filled with brush 0.
  w.Record(0x0228, {1, 0});
  w.Record(0x02FC, {BS_SOLID, 0, 0x00FF, 0}).Record(0x012D, {2});  // 2: blue, selected
  w.Raw(0x06FF, WmfRegion(b, 20, 30, {{10, 30}}).Get());           // 3
  // Region 3 painted with the selected brush, blue.
  w.Record(0x012B, {3});
  w.Raw(0x06FF, WmfRegion(c, 20, 30, {{50, 70}}).Get());  // 4
  // Region 4 inverted. The case expects RGB(254, 253, 252) at (60, 25).
  w.Record(0x012A, {4});
  w.Record(0x0429, {3, 0, 2, 2});  // the blue region framed in red, 2 wide and high
  return w.Finish(false);
}

Bytes EmfRegions() {
  EmfWriter e;
  e.Record(39, {1, BS_SOLID, kRed, 0}).Handles(8);
  const Fields two = Region({{10, 5, 30, 15}, {50, 5, 70, 15}});
  // FILLRGN: zero bounds, the region's byte count, brush index 1 and then the region data.
  e.Raw(71, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(two.Size())).U32(1).Raw(two.Get()));
  Brush(e, 2, kBlue);
  const Fields left = Region({{10, 20, 30, 30}}), right = Region({{50, 20, 70, 30}});
  // PAINTRGN carries no brush index and paints with the current brush, which the probe at (20, 25)
  // finds blue.
  e.Raw(74, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(left.Size())).Raw(left.Get()));
  // INVERTRGN inverts what lies under the right-hand region, giving the RGB(254, 253, 252) probe.
  e.Raw(73, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(right.Size())).Raw(right.Get()));
  const Fields box = Region({{10, 35, 90, 45}});
  // FRAMERGN with brush 1 and a frame 2 wide and 2 high, so (11, 36) is red while (50, 40) inside
  // the box is not.
  e.Raw(72, Fields().U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(box.Size())).U32(1).U32(2).U32(2)
                .Raw(box.Get()));
  return e.Finish(kFrame100, kFrame50);
}

Bytes ClipByPath() {
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen});
  // The ellipse goes into a path rather than onto the picture. The path then becomes the clip, so
  // the full-picture box shows only inside the ellipse, leaving (10, 5) and (90, 25) empty.
  e.Record(59, {});
  Box(e, 42, 20, 10, 80, 40);
  e.Record(60, {}).Record(67, {RGN_COPY});
  Box(e, 43, 0, 0, 100, 50);
  e.Record(75, {0, RGN_COPY});  // no region: the clip goes
  Brush(e, 2, kBlue);
  // The blue strip along the bottom lies outside the ellipse, so blue at (10, 47) shows the clip
  // has gone.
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

TEST(MetafileRecordsTest, RecordsDrawWhereTheirWritersPutThem) {
  for (const Case& c : Cases()) PlayCase(c);
}

// --- the miter limit ---

// A geometric pen 20 pixels wide with mitred joins along a corner whose miter is 1.99 pen widths long
// (its tip 20 pixels above the corner at (50, 30), a bevel 5 pixels above it), after the records given.
Bytes MiterJoin(const std::function<void(EmfWriter&)>& before) {
  EmfWriter e;
  before(e);
  Fields pen;
  // Pen 1 with no bitmap (zero offsets and sizes), flat ends and mitred joins.
  pen.U32(1).U32(0).U32(0).U32(0).U32(0).U32(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER);
  pen.U32(20).U32(BS_SOLID).U32(kRed).U32(0).U32(0);
  e.Raw(95, pen).Record(37, {1});
  // POLYLINE16 up from (25, 73) to the corner (50, 30) and down to (75, 73). The probe at (50, 16)
  // lies between the bevel and the miter tip, so it is red only when the join is mitred.
  e.Poly16(87, {25, 73, 50, 30, 75, 73});
  return e.Finish(kFrame100, kFrame100);
}

// SETMITERLIMIT with the limit as the platform writes it (a float) or as a whole number.
std::function<void(EmfWriter&)> MiterLimit(float limit) {
  // The limit's float bits, as SETMITERLIMIT is written by the platform.
  return [=](EmfWriter& e) { e.Raw(58, Fields().F32(limit)); };
}
std::function<void(EmfWriter&)> WholeMiterLimit(std::uint32_t limit) {
  // The same record carrying a plain integer, which the player must also read as a limit.
  return [=](EmfWriter& e) { e.Record(58, {limit}); };
}

TEST(MetafileRecordsTest, JoinsWhoseMiterPassesTheLimitAreBevelled) {
  const std::vector<Probe> miter = {{50, 16, kRed}, {50, 27, kRed}, {50, 65, kBack}};
  const std::vector<Probe> bevel = {{50, 16, kBack}, {50, 22, kBack}, {50, 27, kRed}, {50, 65, kBack}};
  // The corner's miter is 1.99 widths long: limits of 1.5 and 1 bevel it, while 2.5 and 3 keep it.
  // A limit of 0.5 is expected to leave the join mitred, as under the default.
  const std::vector<Case> cases = {
      {"a miter join under the default limit", "miter-default", [] { return MiterJoin([](EmfWriter&) {}); },
       miter},
      {"a miter join past a limit of 1.5", "miter-limit", [] { return MiterJoin(MiterLimit(1.5f)); }, bevel},
      {"a miter join within a limit of 2.5", "miter-within", [] { return MiterJoin(MiterLimit(2.5f)); },
       miter},
      {"a miter limit of 1 as a whole number", "miter-limit-whole",
       [] { return MiterJoin(WholeMiterLimit(1)); }, bevel},
      {"a miter limit of 3 as a whole number", "miter-within-whole",
       [] { return MiterJoin(WholeMiterLimit(3)); }, miter},
      {"a miter limit below one is refused", "miter-below-one", [] { return MiterJoin(MiterLimit(0.5f)); },
       miter},
      {"a miter limit restored with the state", "miter-restored",
       [] {
         return MiterJoin([](EmfWriter& e) {
           // SAVEDC, then a limit of 1.5, then RESTOREDC -1 back to the saved state. The join must
           // be mitred again, as if the limit had never been set.
           e.Record(33, {});
           MiterLimit(1.5f)(e);
           e.Record(34, {static_cast<std::uint32_t>(-1)});
         });
       },
       miter},
  };
  // These cases are local, so they are built afresh on each run of this test.
  for (const Case& c : cases) PlayCase(c);
}

}  // namespace
