// More records of both metafile kinds: text under a turning transform, clip regions, masked and
// transparent blits, text spacing, geometric pens, flood fills, widened paths and brush origins;
// and the records the players pass over, each played in a file that draws around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MetafileCases.h"

namespace {

using namespace metafile_cases;

constexpr COLORREF kBlack = RGB(0, 0, 0);
// Pictures of 150 x 100 and 100 x 60 pixels, in 0.01 mm.
constexpr int kFrame150 = 3969, kFrame60 = 1588;

EmfWriter& TextSetup(EmfWriter& e, int height, int width = 0) {
  Fields f;
  f.U32(1).I32(height).I32(width).I32(0).I32(0).I32(FW_NORMAL).U32(0).U32(0);
  for (char16_t c : std::u16string(u"Arial")) f.U16(c);
  for (std::size_t i = 5; i < 32; ++i) f.U16(0);
  return e.Raw(82, f).Record(37, {1}).Record(24, {kRed}).Record(18, {TRANSPARENT});
}

// A geometric pen of the style (with its caps and joins) and width, its dashes when user-styled.
EmfWriter& GeometricPen(EmfWriter& e, std::uint32_t slot, std::uint32_t style, int width, COLORREF c,
                        const std::vector<std::uint32_t>& dashes = {}) {
  Fields f;
  f.U32(slot).U32(0).U32(0).U32(0).U32(0).U32(PS_GEOMETRIC | style).U32(static_cast<std::uint32_t>(width));
  f.U32(BS_SOLID).U32(c).U32(0).U32(static_cast<std::uint32_t>(dashes.size()));
  for (std::uint32_t d : dashes) f.U32(d);
  return e.Raw(95, f).Record(37, {slot});
}

// --- text under a turning transform ---

Bytes TurnedText() {
  EmfWriter e;
  TextSetup(e, -20);
  // A quarter turn: logical x runs down the picture from (50, 10), logical y runs left.
  e.Raw(35, Fields().F32(0).F32(1).F32(-1).F32(0).F32(50).F32(10));
  TextW(e, 0, 0, u"HHHH");
  return e.Finish(kFrame100, kFrame100);
}

Bytes ShearedText() {
  EmfWriter e;
  TextSetup(e, -40);
  // x' = x + y: an upright stroke leans right by a pixel a row.
  e.Raw(35, Fields().F32(1).F32(0).F32(1).F32(1).F32(0).F32(0));
  TextW(e, 10, 10, u"l");
  return e.Finish(kFrame100, kFrame100);
}

// Right-aligned on its baseline, turned a quarter: the text runs up from (50, 90), its opaque box
// (blue) with it.
Bytes TurnedOpaqueText() {
  EmfWriter e;
  TextSetup(e, -20).Record(22, {TA_RIGHT | TA_BASELINE}).Record(25, {kBlue});
  e.Raw(35, Fields().F32(0).F32(1).F32(-1).F32(0).F32(50).F32(90));
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(1).F32(0).F32(0).I32(0).I32(0).U32(2).U32(76).U32(ETO_OPAQUE);
  f.I32(-60).I32(-15).I32(0).I32(5).U32(0).U16('H').U16('H');
  return e.Raw(84, f).Finish(kFrame100, kFrame100);
}

// --- clip regions ---

// A red fill over the whole picture with no pen, after the records that clip it.
Bytes WmfClipRegion(bool offset) {
  WmfWriter w = Wmf100();
  Fields region;
  w.Raw(0x06FF, WmfRegion(region, 20, 50, {{20, 50}}).Get());  // 0: 30 px square
  WmfBrush(w, kRed, 1);
  WmfPen(w, PS_NULL, 0, 0, 2);
  w.Record(0x012C, {0});
  if (offset) w.Record(0x0220, {10, 30});  // down 10, right 30
  w.Record(0x041B, {100, 100, 0, 0});
  return w.Finish(false);
}

Fields ClipRegionRecord(const std::vector<RECT>& rects, int mode) {
  const Fields region = Region(rects);
  return Fields()
      .U32(static_cast<std::uint32_t>(region.Size()))
      .U32(static_cast<std::uint32_t>(mode))
      .Raw(region.Get());
}

Bytes EmfOffsetClip(const RECT& region, int dx, int dy) {
  EmfWriter e;
  e.Raw(75, ClipRegionRecord({region}, RGN_COPY))
      .Record(26, {static_cast<std::uint32_t>(dx), static_cast<std::uint32_t>(dy)});
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Box(e, 43, 0, 0, 100, 100);
  return e.Finish(kFrame100, kFrame100);
}

// The clip (10, 10, 60, 60) combined with the region (40, 40, 90, 90) by `mode`; no region resets.
Bytes EmfClipMode(int mode, bool region = true) {
  EmfWriter e;
  Box(e, 30, 10, 10, 60, 60);
  if (region) {
    e.Raw(75, ClipRegionRecord({{40, 40, 90, 90}}, mode));
  } else {
    e.Record(75, {0, static_cast<std::uint32_t>(mode)});
  }
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Box(e, 43, 0, 0, 100, 100);
  return e.Finish(kFrame100, kFrame100);
}

// Inside the first box only, both, the second only, neither.
std::vector<Probe> ClipProbes(bool first, bool both, bool second, bool neither) {
  const auto at = [](bool red) { return red ? kRed : kBack; };
  return {{20, 20, at(first)}, {50, 50, at(both)}, {80, 80, at(second)}, {5, 95, at(neither)}};
}

// --- bitmap records ---

Bytes WmfDibToDevice() {
  const Dib d = MakeDib(20, 20, Quadrants(20, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
  WmfWriter w = Wmf100();
  // Colour use, scans, first scan, source y and x, height, width, destination y and x.
  w.Raw(0x0D33,
        Fields().U16(0).U16(20).U16(0).U16(0).U16(0).U16(20).U16(20).U16(10).U16(10).Raw(d.Packed()).Get());
  return w.Finish(false);
}

// Red over blue, 20 x 20; the mask's left half set.
Dib MaskSource() {
  return MakeDib(20, 20, Quadrants(20, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF));
}
Dib LeftHalfMask() {
  return MakeMonoDib(20, 20, std::vector<std::uint32_t>(20, 0xFFC00000u), 0, 0xFFFFFF);
}

Fields MaskBltRecord(int x, int y, int w, int h, std::uint32_t rop, const Dib& src, const Dib& mask) {
  const std::uint32_t fixed = 128;
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).I32(x).I32(y).I32(w).I32(h).U32(rop).I32(0).I32(0);
  f.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(DIB_RGB_COLORS);
  DibFields(f, fixed, src).I32(0).I32(0).U32(DIB_RGB_COLORS);
  const auto maskAt = fixed + static_cast<std::uint32_t>(src.info.size() + src.bits.size());
  DibFields(f, maskAt, mask);
  return f.Raw(src.info).Raw(src.bits).Raw(mask.info).Raw(mask.bits);
}

Bytes MaskBlt() {
  EmfWriter e;
  Brush(e, 1, kGreen);
  // Where the mask is set the source is copied, elsewhere the brush.
  const std::uint32_t rop = MAKEROP4(SRCCOPY, PATCOPY);
  e.Raw(78, MaskBltRecord(10, 10, 20, 20, rop, MaskSource(), LeftHalfMask()));
  // The same at twice the size.
  e.Raw(35, Fields().F32(2).F32(0).F32(0).F32(2).F32(0).F32(0));
  e.Raw(78, MaskBltRecord(25, 2, 20, 20, rop, MaskSource(), LeftHalfMask()));
  return e.Finish(kFrame100, kFrame50);
}

Bytes TransparentBlt() {
  const Dib d = MakeDib(20, 20, Quadrants(20, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).I32(10).I32(5).I32(40).I32(40).U32(kGreen).I32(0).I32(0);
  f.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(DIB_RGB_COLORS);
  DibFields(f, 108, d).I32(20).I32(20).Raw(d.info).Raw(d.bits);
  EmfWriter e;
  e.Raw(116, f);
  return e.Finish(kFrame100, kFrame50);
}

// The source's upper-left, upper-right and lower-left corners onto the three points given.
Fields PlgBltRecord(const std::vector<POINT>& corners, const Dib& src, const Dib* mask) {
  const std::uint32_t fixed = 140;
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0);
  for (const POINT& p : corners) f.I32(p.x).I32(p.y);
  f.I32(0).I32(0).I32(20).I32(20).F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(DIB_RGB_COLORS);
  DibFields(f, fixed, src).I32(0).I32(0).U32(DIB_RGB_COLORS);
  if (mask) {
    DibFields(f, fixed + static_cast<std::uint32_t>(src.info.size() + src.bits.size()), *mask);
  } else {
    f.U32(0).U32(0).U32(0).U32(0);
  }
  f.Raw(src.info).Raw(src.bits);
  if (mask) f.Raw(mask->info).Raw(mask->bits);
  return f;
}

Bytes PlgBlt() {
  const Dib d = MakeDib(20, 20, Quadrants(20, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
  const Dib mask = LeftHalfMask();
  EmfWriter e;
  // A quarter turn with the mask's left half, then a shear without a mask.
  e.Raw(79, PlgBltRecord({{40, 5}, {40, 25}, {20, 5}}, d, &mask));
  e.Raw(79, PlgBltRecord({{60, 5}, {80, 5}, {70, 25}}, d, nullptr));
  return e.Finish(kFrame100, kFrame50);
}

// --- text details ---

Bytes WmfCharExtra() {
  WmfWriter w = WmfTextSetup(-20, 0);
  w.Record(0x0108, {40});
  w.Raw(0x0521, Fields().U16(2).Raw({'H', 'H'}).U16(10).U16(10).Get());  // count, text, y, x
  return w.Finish(false);
}

Bytes WmfFontWidth() {
  WmfWriter w = WmfTextSetup(-20, 24);
  w.Raw(0x0521, Fields().U16(2).Raw({'H', 'H'}).U16(10).U16(10).Get());
  return w.Finish(false);
}

Bytes EmfFontWidth() {
  EmfWriter e;
  TextSetup(e, -20, 24);
  TextW(e, 10, 10, u"HH");
  return e.Finish(kFrame100, kFrame50);
}

// Two strings, each with its reference point and its advances.
Bytes PolyText(bool wide) {
  const std::uint32_t fixed = 120, unit = wide ? 2 : 1;
  const std::uint32_t textBytes = (2 * unit + 3) / 4 * 4;
  const POINT at[2] = {{5, 5}, {55, 25}};
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(1).F32(0).F32(0).U32(2);
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t text = fixed + static_cast<std::uint32_t>(i) * (textBytes + 8);
    f.I32(at[i].x).I32(at[i].y).U32(2).U32(text).U32(0).U32(0).U32(0).U32(0).U32(0).U32(text + textBytes);
  }
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 2; ++k) wide ? f.U16('H') : f.Raw({'H'});
    f.Pad4().I32(15).I32(15);
  }
  EmfWriter e;
  TextSetup(e, -20);
  e.Raw(wide ? 97 : 96, f);
  return e.Finish(kFrame100, kFrame50);
}

// --- geometric pens ---

Bytes PenCaps() {
  EmfWriter e;
  const std::uint32_t caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
  for (int i = 0; i < 3; ++i) {
    GeometricPen(e, 1 + i, PS_SOLID | caps[i], 10, kRed);
    e.Poly16(87, {20, 15 + 30 * i, 80, 15 + 30 * i});
  }
  return e.Finish(kFrame100, kFrame100);
}

Bytes PenJoins() {
  EmfWriter e;
  const std::uint32_t joins[] = {PS_JOIN_MITER, PS_JOIN_BEVEL, PS_JOIN_ROUND};
  for (int i = 0; i < 3; ++i) {
    const int x = 5 + 50 * i;
    GeometricPen(e, 1 + i, PS_SOLID | PS_ENDCAP_FLAT | joins[i], 12, kRed);
    e.Poly16(87, {x, 80, x + 20, 30, x + 40, 80});
  }
  return e.Finish(kFrame150, kFrame100);
}

Bytes DashedPens() {
  EmfWriter e;
  GeometricPen(e, 1, PS_DASH | PS_ENDCAP_FLAT, 6, kRed);
  e.Poly16(87, {0, 10, 100, 10});
  GeometricPen(e, 2, PS_DOT | PS_ENDCAP_FLAT, 6, kRed);
  e.Poly16(87, {0, 25, 100, 25});
  GeometricPen(e, 3, PS_USERSTYLE | PS_ENDCAP_FLAT, 6, kRed, {10, 5});
  e.Poly16(87, {0, 40, 100, 40});
  // Round caps come out of the dashes' lengths: the gaps stay open.
  GeometricPen(e, 4, PS_DASH, 6, kRed);
  e.Poly16(87, {0, 52, 100, 52});
  return e.Handles(8).Finish(kFrame100, kFrame60);
}

// --- fills ---

// Left: a blue square filled red where it is blue; right: a black frame filled green inside.
Bytes WmfFloodFills(bool extended) {
  WmfWriter w = Wmf100();
  WmfPen(w, PS_NULL, 0, 0, 0);
  WmfBrush(w, kBlue, 1);
  w.Record(0x041B, {45, 45, 10, 10});
  WmfPen(w, PS_SOLID, 1, kBlack, 2);
  w.Record(0x02FC, {BS_NULL, 0, 0, 0}).Record(0x012D, {3});
  w.Record(0x041B, {45, 90, 10, 55});
  WmfBrush(w, kRed, 4);
  w.Record(0x0548, {FLOODFILLSURFACE, 0, 0x00FF, 27, 27});  // mode, colour, y, x
  WmfBrush(w, kGreen, 5);
  if (extended) {
    w.Record(0x0548, {FLOODFILLBORDER, 0, 0, 27, 72});
  } else {
    w.Record(0x0419, {0, 0, 27, 72});  // colour, y, x
  }
  return w.Finish(false);
}

Bytes EmfFloodFills() {
  EmfWriter e;
  e.Record(37, {kNullPen});
  Brush(e, 1, kBlue);
  Box(e, 43, 10, 10, 45, 45);
  Pen(e, 2, 1, kBlack).Record(37, {kNullBrush});
  Box(e, 43, 55, 10, 90, 45);
  Brush(e, 3, kRed);
  e.Record(53, {27, 27, kBlue, FLOODFILLSURFACE});
  Brush(e, 4, kGreen);
  e.Record(53, {72, 27, kBlack, FLOODFILLBORDER});
  return e.Handles(8).Finish(kFrame100, kFrame100);
}

Bytes WidenedPath() {
  EmfWriter e;
  GeometricPen(e, 1, PS_SOLID | PS_ENDCAP_FLAT, 20, kBlack);
  e.Record(59, {}).Record(27, {20, 50}).Record(54, {80, 50}).Record(60, {}).Record(66, {});
  Brush(e, 2, kBlue);
  e.Record(62, {0, 0, 0, 0});
  return e.Finish(kFrame100, kFrame100);
}

Bytes BrushOrigins() {
  const Dib check = MakeDib(2, 2, {0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000});
  EmfWriter e;
  PatternBrush(e, 1, check).Record(37, {kNullPen}).Record(13, {1, 0});
  Box(e, 43, 10, 10, 45, 40);
  e.Record(39, {2, BS_HATCHED, kRed, HS_VERTICAL})
      .Record(37, {2})
      .Record(18, {TRANSPARENT})
      .Record(13, {3, 0});
  Box(e, 43, 55, 10, 95, 40);
  return e.Finish(kFrame100, kFrame50);
}

// clang-format off
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"text turned a quarter by the world transform", "text-turned", TurnedText, {},
       {{{28, 12, 50, 64}, kRed, true}, {{52, 8, 100, 35}, kRed, false}}},
      {"text turned on its opaque box", "text-turned-opaque", TurnedOpaqueText, {{62, 35, kBlue}, {50, 20, kBack}},
       {{{46, 58, 66, 90}, kRed, true}, {{0, 0, 44, 100}, kRed, false}}},
      {"text sheared by the world transform", "text-sheared", ShearedText, {},
       {{{45, 36, 65, 44}, kRed, true}, {{5, 36, 30, 44}, kRed, false}}},
      {"a clip region in a Windows metafile", "clip-region-wmf", [] { return WmfClipRegion(false); },
       {{35, 35, kRed}, {10, 10, kBack}, {60, 35, kBack}, {35, 60, kBack}}},
      {"a clip region moved in a Windows metafile", "clip-offset-wmf", [] { return WmfClipRegion(true); },
       {{65, 45, kRed}, {35, 35, kBack}, {25, 25, kBack}, {65, 25, kBack}}},
      {"a clip region moved", "clip-offset-emf", [] { return EmfOffsetClip({20, 20, 50, 50}, 30, 10); },
       {{65, 45, kRed}, {35, 35, kBack}, {25, 25, kBack}, {65, 25, kBack}}},
      {"a clip region moved in from outside", "clip-offset-in", [] { return EmfOffsetClip({-40, 20, -10, 50}, 60, 10); },
       {{25, 45, kRed}, {45, 45, kRed}, {55, 45, kBack}, {5, 45, kBack}, {45, 25, kBack}}},
      {"a clip region and the clip", "clip-and", [] { return EmfClipMode(RGN_AND); }, ClipProbes(false, true, false, false)},
      {"a clip region or the clip", "clip-or", [] { return EmfClipMode(RGN_OR); }, ClipProbes(true, true, true, false)},
      {"a clip region xor the clip", "clip-xor", [] { return EmfClipMode(RGN_XOR); }, ClipProbes(true, false, true, false)},
      {"the clip less a clip region", "clip-diff", [] { return EmfClipMode(RGN_DIFF); }, ClipProbes(true, false, false, false)},
      {"a clip region for the clip", "clip-copy", [] { return EmfClipMode(RGN_COPY); }, ClipProbes(false, true, true, false)},
      {"no clip region: no clip", "clip-reset", [] { return EmfClipMode(RGN_COPY, false); }, ClipProbes(true, true, true, true)},
      {"SetDIBitsToDevice in a Windows metafile", "dib-to-device-wmf", WmfDibToDevice,
       {{15, 15, kRed}, {25, 15, kGreen}, {15, 25, kBlue}, {25, 25, kWhite}, {35, 15, kBack}}},
      {"MaskBlt", "maskblt", MaskBlt,
       {{15, 15, kRed}, {25, 15, kGreen}, {15, 25, kBlue}, {25, 25, kGreen}, {35, 15, kBack}, {55, 10, kRed},
        {85, 10, kGreen}, {55, 40, kBlue}, {85, 40, kGreen}, {95, 47, kBack}}},
      {"TransparentBlt", "transparentblt", TransparentBlt,
       {{20, 15, kRed}, {40, 15, kBack}, {20, 35, kBlue}, {40, 35, kWhite}, {60, 25, kBack}}},
      {"PlgBlt", "plgblt", PlgBlt,
       {{35, 10, kRed}, {25, 10, kBlue}, {35, 20, kBack}, {25, 20, kBack}, {65, 8, kRed}, {78, 8, kGreen},
        {75, 22, kBlue}, {88, 22, kWhite}, {62, 22, kBack}}},
      {"character extra in a Windows metafile", "char-extra-wmf", WmfCharExtra, {},
       {{{28, 8, 60, 40}, kRed, false}, {{62, 8, 95, 40}, kRed, true}}},
      {"a font's width", "font-width", EmfFontWidth, {}, {{{60, 8, 95, 40}, kRed, true}}},
      {"a font's width in a Windows metafile", "font-width-wmf", WmfFontWidth, {}, {{{60, 8, 95, 40}, kRed, true}}},
      {"PolyTextOutW", "polytext-w", [] { return PolyText(true); }, {},
       {{{3, 3, 40, 28}, kRed, true}, {{53, 23, 95, 48}, kRed, true}}},
      {"PolyTextOutA", "polytext-a", [] { return PolyText(false); }, {},
       {{{3, 3, 40, 28}, kRed, true}, {{53, 23, 95, 48}, kRed, true}}},
      {"end caps of geometric pens", "pen-caps", PenCaps,
       {{50, 15, kRed}, {22, 15, kRed}, {17, 15, kBack}, {83, 15, kBack}, {15, 40, kRed}, {84, 49, kRed},
        {50, 75, kRed}, {16, 75, kRed}, {15, 71, kBack}}},
      {"joins of geometric pens", "pen-joins", PenJoins,
       {{25, 18, kRed}, {75, 25, kBack}, {75, 29, kRed}, {125, 18, kBack}, {125, 25, kRed}}},
      {"wide dashed pens", "pen-dashed", DashedPens,
       {{9, 10, kRed}, {21, 10, kBack}, {30, 10, kRed}, {45, 10, kBack}, {3, 25, kRed}, {9, 25, kBack},
        {15, 25, kRed}, {5, 40, kRed}, {12, 40, kBack}, {20, 40, kRed}, {6, 52, kRed}, {18, 52, kBack},
        {30, 52, kRed}}},
      {"ExtFloodFill in a Windows metafile", "extfloodfill-wmf", [] { return WmfFloodFills(true); },
       {{27, 27, kRed}, {5, 5, kBack}, {72, 27, kGreen}, {55, 27, kBlack}, {95, 5, kBack}, {72, 60, kBack}}},
      {"FloodFill in a Windows metafile", "floodfill-wmf", [] { return WmfFloodFills(false); },
       {{27, 27, kRed}, {5, 5, kBack}, {72, 27, kGreen}, {55, 27, kBlack}, {95, 5, kBack}, {72, 60, kBack}}},
      {"ExtFloodFill", "extfloodfill-emf", EmfFloodFills,
       {{27, 27, kRed}, {5, 5, kBack}, {72, 27, kGreen}, {55, 27, kBlack}, {95, 5, kBack}, {72, 60, kBack}}},
      {"a widened path filled", "widen-path", WidenedPath,
       {{50, 45, kBlue}, {50, 55, kBlue}, {25, 58, kBlue}, {50, 35, kBack}, {15, 50, kBack}, {85, 50, kBack}}},
      {"brush origins", "brush-origin", BrushOrigins,
       {{20, 20, kBlue}, {21, 20, kRed}, {20, 21, kRed}, {71, 20, kRed}, {79, 30, kRed}, {68, 20, kBack},
        {72, 20, kBack}}},
  };
  return cases;
}
// clang-format on

TEST(MetafileRecordsTest, ClipsBlitsTextPensAndFillsDrawAsThePlatformDraws) {
  for (const Case& c : Cases()) PlayCase(c);
}

// Records the players read and pass over: palettes, colour management, escapes and comments,
// stretch and mapper modes, layout and text justification, the meta region, GL records, and types
// no format names; and the miter limit, which draws nothing itself (a junk limit is refused). Each is played
// with a body of junk and with none, between two boxes that must both be drawn as if it were not there.
const std::uint32_t kPassedOverEmf[] = {16,  21,  23,  28,  48,  50,  51,  52,  58,  65,  70,        98,
                                        99,  100, 101, 102, 103, 104, 105, 106, 107, 109, 110,       111,
                                        112, 113, 115, 117, 119, 120, 121, 122, 123, 0,   0x7FFFFFFF};
const std::uint16_t kPassedOverWmf[] = {0x0035, 0x0037, 0x0105, 0x0107, 0x0139, 0x0149, 0x0231,
                                        0x0234, 0x020A, 0x0436, 0x0626, 0x0001, 0x7777};

Bytes Junk(std::size_t length) {
  Bytes b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0xFF : i * 37);
  return b;
}

std::vector<Probe> BoxesProbes() {
  return {{25, 25, kRed}, {75, 25, kBlue}, {50, 25, kBack}, {25, 45, kBack}};
}

// Two boxes with the records between them, each with a body of `length` bytes of junk.
Bytes EmfAround(const std::vector<std::uint32_t>& types, std::size_t length) {
  EmfWriter e;
  Brush(e, 1, kRed).Record(37, {kNullPen});
  Box(e, 43, 10, 10, 40, 40);
  for (const std::uint32_t type : types) e.Raw(type, Junk(length));
  Brush(e, 2, kBlue);
  Box(e, 43, 60, 10, 90, 40);
  return e.Finish(kFrame100, kFrame50);
}

Bytes WmfAround(const std::vector<std::uint16_t>& functions, std::size_t length) {
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {50, 100});
  WmfPen(w, PS_NULL, 0, 0, 0);
  WmfBrush(w, kRed, 1);
  w.Record(0x041B, {40, 40, 10, 10});
  for (const std::uint16_t function : functions) w.Raw(function, Junk(length));
  WmfBrush(w, kBlue, 2);
  w.Record(0x041B, {40, 90, 10, 60});
  return w.Finish(false);
}

TEST(MetafileRecordsTest, RecordsLeftUndrawnArePassedOver) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{64}}) {
    for (const std::uint32_t type : kPassedOverEmf) {
      const std::string name = "passed-over-emf-" + std::to_string(type) + "-" + std::to_string(length);
      PlayCase(
          {name.c_str(), name.c_str(), [=] { return EmfAround({type}, length); }, BoxesProbes(), {}, false});
    }
    for (const std::uint16_t function : kPassedOverWmf) {
      const std::string name = "passed-over-wmf-" + std::to_string(function) + "-" + std::to_string(length);
      PlayCase({name.c_str(),
                name.c_str(),
                [=] { return WmfAround({function}, length); },
                BoxesProbes(),
                {},
                false});
    }
  }
  // All of them in one file of each kind, kept as the fuzz targets' seeds.
  const std::vector<std::uint32_t> emf(std::begin(kPassedOverEmf), std::end(kPassedOverEmf));
  const std::vector<std::uint16_t> wmf(std::begin(kPassedOverWmf), std::end(kPassedOverWmf));
  PlayCase({"every enhanced record passed over", "passed-over-emf", [&] { return EmfAround(emf, 64); },
            BoxesProbes()});
  PlayCase({"every Windows record passed over", "passed-over-wmf", [&] { return WmfAround(wmf, 64); },
            BoxesProbes()});
}

}  // namespace
