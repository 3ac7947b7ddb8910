#include <gtest/gtest.h>

#include "GradientTestSupport.h"
#include "skin/controls/SkinColor.h"
#include "skin/controls/SkinGradient.h"
#include "skin/controls/SkinHost.h"

namespace {

using skintest::PaintCanvas;
using V = SkinGradientVariant;

constexpr COLORREF kBase = RGB(200, 180, 160);
constexpr COLORREF kKey = 0x00FE00;

struct Pin {
  int x, y;
  COLORREF expect;
};

void ExpectPins(const PaintCanvas& c, std::initializer_list<Pin> pins, const char* what) {
  for (const Pin& p : pins) {
    EXPECT_EQ(c.At(p.x, p.y), p.expect) << what << " at " << p.x << "," << p.y;
  }
}

COLORREF Dark(int a) {
  return SkinDarkenColor(kBase, a);
}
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
  for (const auto& r : rows) {
    EXPECT_EQ(c.At(0, r.row), Dark(r.amount)) << "row " << r.row;
    EXPECT_EQ(c.At(39, r.row), Dark(r.amount)) << "row " << r.row;
  }
}

// Ramp rows of 21 and 22: step H / 10, w clamped to [55, 255], four-row bands on 40 rows.
TEST(SkinGradient, RampRowsClampAndBandBoundaries) {
  PaintCanvas dark(30, 40), light(30, 40);
  SkinFillGradient(dark.dc(), kBase, 0, 0, 30, 40, 21);
  SkinFillGradient(light.dc(), kBase, 0, 0, 30, 40, 22);
  ExpectPins(dark, {{0, 0, Dark(13)}, {29, 3, Dark(13)}, {0, 16, Dark(64)}, {0, 19, Dark(64)}, {5, 36, Dark(100)},
                    {5, 39, Dark(100)}},
             "21");
  ExpectPins(light, {{0, 0, Light(114)}, {0, 3, Light(114)}, {0, 19, Light(63)}, {29, 39, Light(27)}}, "22");
}

TEST(SkinGradient, ColourKeyStyleIgnoresTheColour) {
  PaintCanvas c(20, 10);
  SkinFillGradient(c.dc(), 0x123456, 2, 2, 18, 8, 330);
  ExpectPins(c, {{2, 2, kKey}, {17, 7, kKey}, {1, 2, PaintCanvas::kBackground}, {18, 7, PaintCanvas::kBackground}},
             "330");
}

}  // namespace
