/*
 * Pins the pixels SkinFillGradient paints for each style number, gradient variant, frame trait and
 * host profile, by painting onto PaintCanvas surfaces and comparing single pixels or whole
 * canvases. Expected colours are built from kBase with SkinDarkenColor and SkinLightenColor, so a
 * pin records only the shade amount of its band. kBg marks pixels the call must leave untouched.
 * RunPictureCases gives each case a fresh canvas. The profile tests switch the skin profile with
 * UseProfileOf and afterwards put back SkinHost::Orvane, which maps to the default SkinProfile{},
 * so the tests that follow see the default rules again.
 */
#include <gtest/gtest.h>

#include <string>

#include "GradientTestSupport.h"
#include "SkinHostProfiles.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace {

using skintest::PaintCanvas;
using V = SkinGradientVariant;

// Base colour that every test paints with and that every expected shade is derived from.
constexpr COLORREF kBase = RGB(200, 180, 160);
// Colour the key-out styles are expected to paint, as pinned in the style 330 and caption-bar
// cases; it never depends on the colour argument.
constexpr COLORREF kKey = 0x00FE00;

// One expected pixel: canvas coordinates and the colour the gradient must leave there.
struct Pin {
  int x, y;
  COLORREF expect;
};

// Checks every pin rather than stopping at the first mismatch; the label and the coordinates go
// into each failure message, so a broken pin can be found among many cases.
void ExpectPins(const PaintCanvas& c, std::initializer_list<Pin> pins, const char* what) {
  for (const Pin& p : pins) {
    EXPECT_EQ(c.At(p.x, p.y), p.expect) << what << " at " << p.x << "," << p.y;
  }
}

// Expected shade for a band darkened by amount a, so that pins state the band's amount rather than
// a raw colour.
COLORREF Dark(int a) {
  return SkinDarkenColor(kBase, a);
}
// Expected shade for a band lightened by amount a.
COLORREF Light(int a) {
  return SkinLightenColor(kBase, a);
}

// Style 7 of the frame on 40 x 20: plain colour, then 19 one-row tent bands darkened by
// (255 - w) * 2 / 3; the bottom row keeps the plain colour.
TEST(SkinGradient, Style7RowsOfTheReferenceSet) {
  PaintCanvas c(40, 20);
  SkinFillGradient(c.dc(), kBase, 0, 0, 40, 20, 7);
  const struct {
    int row, amount;
  } rows[] = {{0, 17}, {1, 34}, {4, 85}, {8, 153}, {9, 170}, {10, 153}, {17, 34}, {18, 17}, {19, 0}};
  // Both edge columns of each row are checked, so every band is proven to span the full 40 pixels.
  // Worked number: 170 = 255 * 2 / 3 is the peak at row 9, and rows 8 and 10 both give 153, so the
  // tent is symmetric about the middle row.
  for (const auto& r : rows) {
    EXPECT_EQ(c.At(0, r.row), Dark(r.amount)) << "row " << r.row;
    EXPECT_EQ(c.At(39, r.row), Dark(r.amount)) << "row " << r.row;
  }
}

// Ramp rows of 21 and 22: step H / 10, w clamped to [55, 255], four-row bands on 40 rows.
TEST(SkinGradient, RampRowsClampAndBandBoundaries) {
  // On 40 rows both ramps step every 40 / 10 = 4 rows. Rows 0 and 3 share a band, rows 16 to 19
  // form the next pinned band, and rows 36 to 39 form the last one.
  PaintCanvas dark(30, 40), light(30, 40);
  SkinFillGradient(dark.dc(), kBase, 0, 0, 30, 40, 21);
  SkinFillGradient(light.dc(), kBase, 0, 0, 30, 40, 22);
  ExpectPins(dark,
             {{0, 0, Dark(13)},
              {29, 3, Dark(13)},
              {0, 16, Dark(64)},
              {0, 19, Dark(64)},
              {5, 36, Dark(100)},
              {5, 39, Dark(100)}},
             "21");
  // The lightening ramp runs the other way: 114 at the top, falling to 27 in the bottom band.
  // Column 29 is checked so that the band is seen to cover the full width.
  ExpectPins(light, {{0, 0, Light(114)}, {0, 3, Light(114)}, {0, 19, Light(63)}, {29, 39, Light(27)}}, "22");
}

TEST(SkinGradient, ColourKeyStyleIgnoresTheColour) {
  PaintCanvas c(20, 10);
  // The rectangle runs from 2,2 to 18,8 with right and bottom exclusive. Pixel 17,7 takes the key,
  // while 18,7 and column 1 keep the canvas background; the colour argument never appears.
  SkinFillGradient(c.dc(), 0x123456, 2, 2, 18, 8, 330);
  ExpectPins(
      c, {{2, 2, kKey}, {17, 7, kKey}, {1, 2, PaintCanvas::kBackground}, {18, 7, PaintCanvas::kBackground}},
      "330");
}

constexpr COLORREF kBg = PaintCanvas::kBackground;

struct PictureCase {
  const char* what;
  SkinGradientVariant variant;
  int style;
  RECT rc;
  std::initializer_list<Pin> pins;
};

// Paints each case on its own w by h canvas so pictures never overlap. A case's rectangle may be
// smaller than the canvas, which lets kBg pins prove that pixels beside or inside the rectangle
// were left unpainted.
void RunPictureCases(std::initializer_list<PictureCase> cases, int w, int h) {
  for (const PictureCase& pc : cases) {
    PaintCanvas c(w, h);
    SkinFillGradient(c.dc(), kBase, pc.rc.left, pc.rc.top, pc.rc.right, pc.rc.bottom, pc.style, pc.variant);
    ExpectPins(c, pc.pins, pc.what);
  }
}

// The default columns on 100 wide: two-column bands, tent intensity from 255 at the ends to 0 in
// the middle; style 9 darkens by 255 - w over the plain colour.
TEST(SkinGradient, DefaultColumnBands) {
  // Style 12 on 100 columns: columns 0 and 1 share 244, column 2 drops to 234, columns 48 and 49
  // keep the plain colour and column 99 reaches the full 255. Style 9 reverses the sense, from 11
  // at column 0 to 255 at column 48 and 0 at column 99.
  RunPictureCases(
      {
          {"12",
           V::Frame,
           12,
           {0, 0, 100, 6},
           {{0, 0, Dark(244)},
            {1, 5, Dark(244)},
            {2, 0, Dark(234)},
            {48, 3, kBase},
            {49, 3, kBase},
            {50, 3, Dark(10)},
            {99, 0, Dark(255)}}},
          {"9", V::Frame, 9, {0, 0, 100, 6}, {{0, 0, Dark(11)}, {48, 0, Dark(255)}, {99, 5, Dark(0)}}},
      },
      100, 6);
  // Unknown numbers take the default rule; 325 in notify-owner mode keys the area out first and
  // then paints the same columns over it.
  PaintCanvas reference(60, 8);
  SkinFillGradient(reference.dc(), kBase, 0, 0, 60, 8, 12);
  // Each listed style, painted with traits {true, false}, must equal the style 12 reference pixel
  // for pixel, including 325, whose key-out is then fully painted over.
  for (int style : {500, -3, 325, 326, 10}) {
    PaintCanvas c(60, 8);
    SkinFillGradient(c.dc(), kBase, 0, 0, 60, 8, style, V::Frame, {true, false});
    EXPECT_TRUE(c.SameAs(reference)) << style;
  }
}

// Row shapes of the reference set on 60-wide rectangles: where the first and the middle bands start
// and end.
TEST(SkinGradient, ShapedRowStyles) {
  // Pins sit on the first and last painted column of a band, beside the first unpainted one, so
  // each shape's edges are fixed to the pixel. Lens 17, for instance, paints columns 8 to 51 of
  // row 0 and the full width at row 9.
  RunPictureCases(
      {
          {"lens 17",
           V::Frame,
           17,
           {0, 0, 60, 20},
           {{7, 0, kBg},
            {8, 0, Dark(13)},
            {51, 0, Dark(13)},
            {52, 0, kBg},
            {0, 9, Dark(127)},
            {59, 9, Dark(127)}}},
          {"lens 47 lightens",
           V::Frame,
           47,
           {0, 0, 60, 24},
           {{9, 0, kBg}, {10, 0, Light(7)}, {49, 0, Light(7)}, {50, 0, kBg}}},
          {"lean 27",
           V::Frame,
           27,
           {0, 0, 60, 20},
           {{1, 0, kBg}, {2, 0, Dark(8)}, {51, 0, Dark(8)}, {52, 0, kBg}}},
          {"lean 37",
           V::Frame,
           37,
           {0, 0, 60, 30},
           {{0, 0, kBg},
            {1, 0, Dark(5)},
            {45, 0, Dark(5)},
            {46, 0, kBg},
            {9, 14, kBg},
            {10, 14, Dark(76)},
            {59, 14, Dark(76)}}},
          {"lean 107", V::Frame, 107, {0, 0, 60, 30}, {{0, 0, Dark(5)}, {45, 0, Dark(5)}, {46, 0, kBg}}},
          {"pinch 57",
           V::Frame,
           57,
           {0, 0, 60, 20},
           {{0, 0, kBg},
            {1, 0, Dark(17)},
            {58, 0, Dark(17)},
            {59, 0, kBg},
            {9, 9, kBg},
            {10, 9, Dark(170)},
            {49, 9, Dark(170)},
            {50, 9, kBg}}},
          {"hook 77",
           V::Frame,
           77,
           {0, 0, 60, 20},
           {{12, 0, kBg},
            {13, 0, Dark(8)},
            {58, 0, Dark(8)},
            {59, 0, kBg},
            {0, 15, Dark(136)},
            {54, 15, Dark(136)},
            {55, 15, kBg}}},
          {"barrel 88",
           V::Frame,
           88,
           {0, 0, 60, 20},
           {{0, 0, Dark(16)},
            {59, 0, Dark(16)},
            {3, 10, kBg},
            {4, 10, Dark(170)},
            {55, 10, Dark(170)},
            {56, 10, kBg}}},
          {"wedge 121",
           V::Frame,
           121,
           {0, 0, 60, 20},
           {{17, 0, kBg},
            {18, 1, Dark(17)},
            {41, 1, Dark(17)},
            {42, 1, kBg},
            {0, 19, Dark(133)},
            {59, 19, Dark(133)}}},
          {"pinch 58 over one row more",
           V::Frame,
           58,
           {0, 0, 60, 20},
           {{0, 0, kBg},
            {1, 0, Dark(152)},
            {58, 0, Dark(152)},
            {59, 0, kBg},
            {9, 9, kBg},
            {10, 9, kBase},
            {0, 19, Dark(170)},
            {59, 19, Dark(170)}}},
          {"pinch 68 ramp over one row more",
           V::Frame,
           68,
           {0, 0, 60, 20},
           {{0, 0, kBg}, {1, 0, Dark(161)}, {0, 19, Dark(8)}}},
          {"lean 108", V::Frame, 108, {0, 0, 60, 30}, {{0, 0, Dark(164)}, {45, 0, Dark(164)}, {46, 0, kBg}}},
          {"wedge 122 lightens",
           V::Frame,
           122,
           {0, 0, 60, 20},
           {{17, 0, kBg}, {18, 0, Light(152)}, {42, 0, kBg}}},
          {"wedge 922 lightens", V::Frame, 922, {0, 0, 60, 20}, {{17, 0, kBg}, {59, 0, Light(152)}}},
          {"wedge 1022 lightens", V::Frame, 1022, {0, 0, 60, 20}, {{0, 0, Light(152)}, {42, 0, kBg}}},
          {"wedge 921", V::Frame, 921, {0, 0, 60, 20}, {{17, 0, kBg}, {18, 0, Dark(17)}, {59, 0, Dark(17)}}},
          {"wedge 1021", V::Frame, 1021, {0, 0, 60, 20}, {{0, 0, Dark(17)}, {41, 0, Dark(17)}, {42, 0, kBg}}},
          {"columns 201",
           V::Frame,
           201,
           {0, 0, 40, 30},
           {{20, 5, kBg}, {20, 6, Dark(121)}, {20, 23, Dark(121)}, {20, 24, kBg}, {0, 0, Dark(250)}}},
      },
      60, 30);
}

// The same style numbers paint differently in each class's rule set.
TEST(SkinGradient, VariantRuleSets) {
  // Same numbers, different classes. Frame 8 starts at 229 while label 8 starts at 152, and button
  // 12 leaves column 39 at kBg while menu 12 fills it with kBase.
  RunPictureCases(
      {
          {"frame 8", V::Frame, 8, {0, 0, 40, 20}, {{0, 0, Dark(229)}, {0, 19, kBase}}},
          {"label 8", V::Label, 8, {0, 0, 40, 20}, {{0, 0, Dark(152)}, {0, 19, kBase}}},
          {"label 47 darkens", V::Label, 47, {0, 0, 60, 24}, {{9, 0, kBg}, {10, 0, Dark(7)}}},
          {"label 107 ends a row early", V::Label, 107, {0, 0, 60, 30}, {{0, 0, Dark(5)}, {0, 29, kBg}}},
          {"label 21", V::Label, 21, {0, 0, 10, 20}, {{0, 0, Dark(8)}, {0, 19, Dark(170)}}},
          {"button default to W - 1",
           V::Button,
           0,
           {0, 0, 40, 10},
           {{0, 0, Dark(242)}, {29, 9, Dark(127)}, {39, 0, kBase}}},
          {"button 12 has no plain fill", V::Button, 12, {0, 0, 40, 10}, {{0, 0, Dark(242)}, {39, 0, kBg}}},
          {"button 21 insets",
           V::Button,
           21,
           {0, 0, 40, 20},
           {{0, 0, kBg},
            {1, 0, Dark(13)},
            {38, 0, Dark(13)},
            {39, 0, kBg},
            {0, 5, Dark(77)},
            {39, 5, Dark(77)},
            {0, 18, kBg},
            {1, 18, Dark(105)},
            {1, 19, kBg},
            {2, 19, Dark(105)},
            {37, 19, Dark(105)},
            {38, 19, kBg}}},
          {"button 20", V::Button, 20, {0, 0, 40, 10}, {{0, 0, Dark(198)}}},
          {"list 21 one-row bands",
           V::ListCtrl,
           21,
           {0, 0, 10, 20},
           {{0, 0, Dark(26)}, {0, 2, Dark(26)}, {0, 3, Dark(34)}, {0, 19, Dark(170)}}},
          {"list 22", V::ListCtrl, 22, {0, 0, 10, 20}, {{0, 0, Dark(107)}, {0, 19, kBase}}},
          {"list 7 has no plain fill", V::ListCtrl, 7, {0, 0, 40, 20}, {{0, 0, Dark(17)}, {0, 19, kBg}}},
          {"menu 7", V::Menu, 7, {0, 0, 40, 20}, {{0, 0, Dark(26)}, {0, 19, kBase}}},
          {"menu 12 plain first", V::Menu, 12, {0, 0, 40, 10}, {{0, 0, Dark(242)}, {39, 0, kBase}}},
          {"combo 8", V::ColorComboBox, 8, {0, 0, 40, 20}, {{0, 0, Dark(152)}}},
          {"combo 30 plain first", V::ColorComboBox, 30, {0, 0, 40, 10}, {{39, 0, kBase}}},
          {"tab diamond",
           V::TabCtrl,
           0,
           {0, 0, 40, 20},
           {{17, 0, Dark(240)},
            {18, 0, Dark(229)},
            {21, 0, Dark(229)},
            {22, 0, Dark(240)},
            {0, 9, kBase},
            {39, 9, kBase},
            {0, 19, kBg}}},
          {"tab 11 inverted",
           V::TabCtrl,
           11,
           {0, 0, 40, 20},
           {{17, 0, Dark(15)}, {18, 0, Dark(26)}, {0, 9, Dark(255)}}},
          {"tab 10", V::TabCtrl, 10, {0, 0, 40, 10}, {{0, 0, Dark(161)}, {39, 0, kBg}}},
          {"tab 19",
           V::TabCtrl,
           19,
           {0, 0, 40, 10},
           {{0, 0, Dark(150)}, {20, 0, Dark(150)}, {30, 0, Dark(198)}, {39, 0, Dark(255)}}},
      },
      60, 30);
  // 78 is 68's twin.
  PaintCanvas a68(60, 20), a78(60, 20);
  SkinFillGradient(a68.dc(), kBase, 0, 0, 60, 20, 68);
  SkinFillGradient(a78.dc(), kBase, 0, 0, 60, 20, 78);
  EXPECT_TRUE(a68.SameAs(a78));
  // Styles outside a class's own list take its default rule.
  for (V v : {V::Label, V::BalloonTip, V::ListCtrl}) {
    PaintCanvas a(60, 20), b(60, 20);
    // 67 is outside the lists of these three variants, so each must match its own style 12
    // picture, painted with the same variant.
    SkinFillGradient(a.dc(), kBase, 0, 0, 60, 20, 67, v);
    SkinFillGradient(b.dc(), kBase, 0, 0, 60, 20, 12, v);
    EXPECT_TRUE(a.SameAs(b)) << static_cast<int>(v);
  }
}

// Caption bars on a 300 x 20 rectangle: the pieces of the first row, the rounded corners.
TEST(SkinGradient, CaptionBars) {
  // Each case pairs a caption style with frame traits. With {true, false} the end pixels at
  // columns 2 and 297 take kKey and the split between the 46 and 84 shades moves from 253/254 to
  // 223/224. {true, true} moves the split to 203/204, so the traits pull the right-hand piece left
  // by 30 and 50 columns.
  struct Case {
    int style;
    SkinFrameTraits frame;
    std::initializer_list<Pin> pins;
  } cases[] = {
      {321,
       {},
       {{4, 0, kBg},
        {5, 0, Light(121)},
        {31, 0, Light(121)},
        {32, 0, Light(46)},
        {253, 0, Light(46)},
        {254, 0, Light(84)},
        {293, 0, Light(84)},
        {294, 0, kBg},
        {0, 10, Light(57)},
        {3, 19, kBg},
        {4, 19, Light(0)}}},
      {321,
       {true, false},
       {{2, 0, kKey}, {297, 0, kKey}, {5, 0, Light(121)}, {223, 0, Light(46)}, {224, 0, Light(84)}}},
      {321, {true, true}, {{203, 0, Light(46)}, {204, 0, Light(84)}}},
      {322, {}, {{5, 0, Light(161)}, {32, 0, Light(123)}, {254, 0, Light(123)}}},
      {323,
       {},
       {{40, 0, Light(121)},
        {41, 0, Light(46)},
        {212, 0, Light(46)},
        {213, 0, Light(127)},
        {260, 0, Light(127)},
        {261, 0, Light(46)},
        {293, 0, Light(46)},
        {294, 0, kBg}}},
      {324, {}, {{5, 0, Light(161)}, {41, 0, Light(123)}, {213, 0, Light(123)}, {261, 0, Light(123)}}},
  };
  for (const Case& k : cases) {
    PaintCanvas c(300, 20);
    // Frame traits are passed per case, and the style number becomes the failure label.
    SkinFillGradient(c.dc(), kBase, 0, 0, 300, 20, k.style, V::Frame, k.frame);
    ExpectPins(c, k.pins, std::to_string(k.style).c_str());
  }
}

TEST(SkinGradient, FixedStrips) {
  PaintCanvas a(40, 10), b(40, 10);
  // 327 and 328 must give the same picture, so only 327's pins are listed. These are single rows
  // at the top, then bottom rows whose runs start further in: row 8 turns to 71 at column 3, and
  // row 9 turns to 121 at column 6.
  SkinFillGradient(a.dc(), kBase, 0, 0, 40, 10, 327);
  SkinFillGradient(b.dc(), kBase, 0, 0, 40, 10, 328);
  EXPECT_TRUE(a.SameAs(b));
  ExpectPins(a,
             {{0, 0, Light(91)},
              {0, 1, Light(121)},
              {0, 2, Light(1)},
              {2, 8, Light(1)},
              {3, 8, Light(71)},
              {36, 8, Light(71)},
              {37, 8, Light(1)},
              {5, 9, Light(71)},
              {6, 9, Light(121)},
              {33, 9, Light(121)},
              {34, 9, Light(71)}},
             "327");
}

// Runs each test with the Telqua host profile. TearDown puts back the Orvane profile, the default
// SkinProfile{}, because the profile set through SetSkinProfile stays in effect for the tests that
// run next.
class SkinGradientInTelqua : public ::testing::Test {
 protected:
  void SetUp() override { UseProfileOf(SkinHost::Telqua); }
  void TearDown() override { UseProfileOf(SkinHost::Orvane); }
};

TEST_F(SkinGradientInTelqua, LabelAndFrameRules) {
  // Under this profile, label style 211 paints strips stepping down by 32 (127, 95, 63, 31) and
  // then the plain colour from row 10. On a 3-row rectangle only rows of the first strip are
  // painted, and the frame's 330 paints a shade instead of the key.
  RunPictureCases(
      {
          {"211",
           V::Label,
           211,
           {0, 0, 20, 14},
           {{0, 0, Dark(127)},
            {0, 3, Dark(127)},
            {0, 4, Dark(95)},
            {0, 6, Dark(63)},
            {19, 9, Dark(31)},
            {0, 10, kBase}}},
          {"211 shorter than its strips", V::Label, 211, {0, 0, 20, 3}, {{0, 2, Dark(127)}, {0, 3, kBg}}},
          {"17 quarter lens",
           V::Label,
           17,
           {0, 0, 60, 20},
           {{8, 0, kBg}, {9, 0, Dark(17)}, {50, 0, Dark(17)}, {51, 0, kBg}, {9, 19, kBg}, {10, 19, kBase}}},
          {"frame 330 has no colour key", V::Frame, 330, {0, 0, 20, 10}, {{10, 5, Dark(25)}}},
      },
      60, 20);
  // 27 and 28 follow the frame's 58; 47 and above take the default columns.
  const struct { int label, frame; } same[] = {{28, 58}, {47, 12}, {108, 12}};
  // Each label style must match the frame style beside it, pixel for pixel, under this profile.
  for (const auto& k : same) {
    PaintCanvas a(60, 20), b(60, 20);
    SkinFillGradient(a.dc(), kBase, 0, 0, 60, 20, k.label, V::Label);
    SkinFillGradient(b.dc(), kBase, 0, 0, 60, 20, k.frame, V::Frame);
    EXPECT_TRUE(a.SameAs(b)) << k.label;
  }
}

// Whatever the size, no style of any class paints outside the rectangle, and nothing faults on the
// extents where the laws have nothing to divide by.
TEST(SkinGradient, NothingSpillsOutOfTinyRectangles) {
  // Covers default numbers such as -3 and 0, every shaped and caption style, and the wedge
  // variants. The sizes include an empty rectangle, one- and two-pixel extents, long thin strips
  // and a negative width, where right lies 5 left of left.
  const int styles[] = {-3,  0,   7,   8,   9,   10,  11,  12,  17,  18,  19,  20,  21,  22,
                        27,  28,  37,  38,  47,  48,  57,  58,  67,  68,  77,  78,  88,  107,
                        108, 121, 122, 201, 211, 321, 322, 323, 324, 325, 327, 330, 921, 1022};
  const SIZE sizes[] = {{0, 0}, {1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 30}, {30, 3}, {-5, 4}};
  const V variants[] = {V::Frame,  V::Label,         V::BalloonTip, V::ListCtrl,
                        V::Button, V::ColorComboBox, V::Menu,       V::TabCtrl};
  for (SkinHost host : {SkinHost::Orvane, SkinHost::Telqua}) {
    UseProfileOf(host);
    for (V v : variants)
      for (const SIZE& s : sizes)
        for (int style : styles) {
          // A 50 by 50 canvas with the rectangle at 10,10 leaves a margin on every side in which
          // any stray pixel shows. All traits are true so that the keyed paths run too;
          // PaintedOutside must report nothing.
          PaintCanvas c(50, 50);
          const RECT rc{10, 10, 10 + s.cx, 10 + s.cy};
          SkinFillGradient(c.dc(), kBase, rc.left, rc.top, rc.right, rc.bottom, style, v, {true, true});
          ASSERT_EQ(c.PaintedOutside(rc), "")
              << "variant " << static_cast<int>(v) << " style " << style << " size " << s.cx << "x" << s.cy;
        }
  }
  // Restored here because the loop leaves its last host, Telqua, active.
  UseProfileOf(SkinHost::Orvane);
}

// A one-pixel extent still gets a defined picture: the single band is an end of the tent.
TEST(SkinGradient, OnePixelExtentIsAnEnd) {
  // The rectangle from 2,2 to 3,8 is one column wide and six rows tall, so style 12's column tent
  // has a single band, which must take the end value 255 on every row.
  PaintCanvas c(10, 10);
  SkinFillGradient(c.dc(), kBase, 2, 2, 3, 8, 12);
  EXPECT_EQ(c.At(2, 2), Dark(255));
  EXPECT_EQ(c.At(2, 7), Dark(255));
}

}  // namespace
