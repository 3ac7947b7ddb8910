/*
 * Pixel tests for the skin's painting helpers. Each test paints into a fresh PaintCanvas with one
 * painter: the caption-button gradient, the raised frame or the centre glow. It then reads chosen
 * pixels back and compares them with colours built from the same colour helpers (SkinInvertColor,
 * SkinDarkenColor, SkinLightenColor) or from system colours. A pin expecting kBg checks that the
 * painter left that pixel untouched, which is how the tests pin down where each painter stops.
 */
#include <gtest/gtest.h>

#include <string>

#include "GradientTestSupport.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace {

using skintest::PaintCanvas;

// The colour every canvas holds before painting, so it marks pixels that no painter touched.
constexpr COLORREF kBg = PaintCanvas::kBackground;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

// One expected pixel: canvas coordinates and the exact COLORREF the painter must leave there.
struct Pin {
  int x, y;
  COLORREF expect;
};

// Uses EXPECT rather than ASSERT, so every wrong pin in a table is reported with its label and
// coordinates, not just the first.
void ExpectPins(const PaintCanvas& c, std::initializer_list<Pin> pins, const std::string& what) {
  for (const Pin& p : pins) EXPECT_EQ(c.At(p.x, p.y), p.expect) << what << " at " << p.x << "," << p.y;
}

// A base with three different channels, so its inverted and darkened forms can't be mistaken for
// black, white or the background.
constexpr COLORREF kFace = RGB(200, 180, 160);

// The caption button (0, 0, 20, 18): its outline lies on the rectangle's own right and bottom edges.
TEST(SkinCaptionButton, OutlineAndGlyphs) {
  const COLORREF k = SkinInvertColor(kFace);
  // Shared by face 3 and the close face: black on the outer ring, white one pixel inside, and
  // background at x = 21 and y = 19 to show nothing spills past the black ring.
  const std::initializer_list<Pin> outline = {
      {3, 2, kBlack},  {18, 2, kBlack},  {20, 10, kBlack}, {10, 18, kBlack}, {2, 10, kBlack},
      {10, 1, kWhite}, {19, 10, kWhite}, {10, 17, kWhite}, {1, 10, kWhite},  {1, 2, kWhite},
      {18, 1, kWhite}, {2, 17, kWhite},  {21, 10, kBg},    {10, 19, kBg}};
  // A separate canvas for each face, so glyph pixels of one face can't leak into another's checks.
  PaintCanvas none(30, 30), other(30, 30), close(30, 30), menu(30, 30);
  SkinFillGradientEx(none.dc(), kFace, 0, 0, 20, 18, 7, 3);
  SkinFillGradientEx(other.dc(), kFace, 0, 0, 20, 18, 7, 99);
  SkinFillGradientEx(close.dc(), kFace, 0, 0, 20, 18, 7, kSkinFaceClose);
  SkinFillGradientEx(menu.dc(), kFace, 0, 0, 20, 18, 7, kSkinFaceMenu);
  ExpectPins(none, outline, "face 3");
  ExpectPins(close, outline, "close");
  EXPECT_TRUE(none.SameAs(other));
  // Face 3: the gradient of style 7 (tent in [5, 215], darkened by 255 - w) shows where glyphs go,
  // and the row below the last band keeps the background (no plain fill).
  ExpectPins(none, {{6, 6, SkinDarkenColor(kFace, 199)}, {10, 5, SkinDarkenColor(kFace, 170)}, {0, 17, kBg}},
             "face 3");
  // On the close face the glyph pixel is white while (5, 5) next to it takes the inverted face
  // colour.
  ExpectPins(close, {{6, 6, kWhite}}, "close");
  EXPECT_EQ(close.At(5, 5), k);
  // The menu glyph is pinned in its separate colour blocks, with the inverted face colour on the
  // pixel between them at (6, 11).
  ExpectPins(menu,
             {{6, 6, 0x3737FF},
              {10, 10, 0x3737FF},
              {11, 6, 0x37FF37},
              {6, 11, k},
              {11, 11, 0x37FFFF},
              {15, 15, 0x37FFFF}},
             "menu");
}

// Uses face 99 so no glyph is drawn, leaving only the gradient rules under test.
TEST(SkinCaptionButton, OwnRulesDifferFromTheFrame) {
  PaintCanvas c(30, 30);
  SkinFillGradientEx(c.dc(), kFace, 0, 0, 20, 18, 21, 99);
  EXPECT_EQ(c.At(0, 0), SkinDarkenColor(kFace, 30));  // ramp clamped at 225, darkened by 255 - w
  PaintCanvas key(30, 30);
  // Style 330 is checked at the centre pixel.
  SkinFillGradientEx(key.dc(), kFace, 0, 0, 20, 18, 330, 99);
  EXPECT_NE(key.At(10, 10), 0x00FE00u);  // the colour key is the frame's alone
}

// Frame of (0, 0, 40, 12) on a mid grey, with shades at steps of 27 and 54 either side of the
// base; the outline beyond the right edge uses system shadow colours.
TEST(SkinRaisedFrame, PenRecipe) {
  const COLORREF base = RGB(0x60, 0x60, 0x60);
  const COLORREF face = SkinLightenColor(base, 54), light = SkinLightenColor(base, 27);
  const COLORREF dark = SkinDarkenColor(base, 27), darker = SkinDarkenColor(base, 54);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), ddk = GetSysColor(COLOR_3DDKSHADOW);
  // Per channel, the shadow plus half the step to the dark shadow, rounded down by the arithmetic
  // shift; for example s = 160 and d = 64 give 160 + (-96 >> 1) = 112.
  auto half = [&](int shift) {
    const int s = (shadow >> shift) & 0xFF, d = (ddk >> shift) & 0xFF;
    return static_cast<COLORREF>((s + ((d - s) >> 1)) & 0xFF) << shift;
  };
  // Puts the three blended channels back in their own byte positions.
  const COLORREF blended = half(0) | half(8) | half(16);
  PaintCanvas c(50, 20);
  SkinDrawRaisedFrame(c.dc(), base, 0, 0, 40, 12);
  // Pins show the blended column at x = 40 and the shadow at x = 41, just past the 40-wide
  // rectangle, with background from x = 42 and below y = 12.
  ExpectPins(c, {{10, 6, face},    {10, 2, light},   {1, 1, light},     {1, 9, light},
                 {10, 8, light},   {10, 7, face},    {37, 5, face},     {10, 3, face},
                 {0, 5, base},     {1, 0, base},     {1, 10, base},     {10, 9, base},
                 {10, 1, base},    {10, 10, dark},   {38, 5, dark},     {1, 11, dark},
                 {10, 0, dark},    {39, 0, dark},    {10, 11, darker},  {39, 5, darker},
                 {40, 5, blended}, {40, 0, blended}, {40, 11, blended}, {41, 5, shadow & 0xFFFFFF},
                 {42, 5, kBg},     {10, 12, kBg}},
             "step 27");
  PaintCanvas wide(50, 20);
  // The wide step changes the face shade, so the step size controls how far the face is lightened.
  SkinDrawRaisedFrame(wide.dc(), base, 0, 0, 40, 12, kSkinRaisedStepWide);
  EXPECT_EQ(wide.At(10, 6), SkinLightenColor(base, 102));
  PaintCanvas empty(50, 20);
  // A zero-width rectangle (left and right both 5); the empty report from PaintedOutside shows
  // that no pixel was painted.
  SkinDrawRaisedFrame(empty.dc(), base, 5, 0, 5, 12);
  EXPECT_EQ(empty.PaintedOutside({0, 0, 0, 0}), "");
}

// TRUE picks the green ramp and FALSE the blue. Pins show column 0 and x = 10 left as background,
// rows 2 to 5 at the peak, and the dimmest band still painted on row 8.
TEST(SkinCentreGlow, TwoRowBandsBrightestInTheMiddle) {
  PaintCanvas green(12, 12), blue(12, 12);
  SkinFillCentreGlow(green.dc(), TRUE, 0, 0, 10, 8);
  SkinFillCentreGlow(blue.dc(), FALSE, 0, 0, 10, 8);
  ExpectPins(green,
             {{0, 0, kBg},
              {1, 0, RGB(26, 210, 26)},
              {9, 1, RGB(26, 210, 26)},
              {10, 0, kBg},
              {1, 2, RGB(30, 240, 30)},
              {1, 5, RGB(30, 240, 30)},
              {1, 7, RGB(26, 210, 26)},
              {1, 8, RGB(24, 195, 24)},
              {1, 9, kBg}},
             "green");
  ExpectPins(blue, {{1, 0, RGB(26, 26, 210)}, {1, 8, RGB(24, 24, 195)}}, "blue");
}

}  // namespace
