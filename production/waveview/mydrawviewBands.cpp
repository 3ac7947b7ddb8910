// The view's own band fills and raised bars.
#include <algorithm>

#include "production/waveview/mydrawview.h"
#include "skin/paint/SkinBands.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace {

// The step divisor FillShadedBands hands to every band rule; FillShadedBandsVisible passes
// kVisibleBandSteps, half as many.
constexpr int kBandSteps = 20;
constexpr int kVisibleBandSteps = 10;
constexpr int kLongestStep = 3;
constexpr int kRaisedLight = 27;
constexpr int kRaisedDark = 51;

// Styles 7 and 8 are mirrored about the middle (7 darkest in the middle, 8 at the edges); 21 and 22
// run from top to bottom (21 darkening downwards, 22 upwards).
BandRule RuleOf(int style, int stepDivisor) {
  // Any style below 10 (7 and 8) uses the tent law and gets a solid base fill in Fill; 21 and 22
  // use the ramp and draw bands alone.
  const bool mirrored = style < 10;
  // Styles 7 and 21 take the inverted amount, 8 and 22 the plain one; only style 7 also puts -1 in
  // the rule's second field.
  const bool inverse = style == 7 || style == 21;
  return {BandAxis::Rows,
          style == 7 ? -1 : 0,
          stepDivisor,
          kLongestStep,
          mirrored ? BandLaw::Tent : BandLaw::Ramp,
          0,
          255,
          false,
          inverse ? BandAmount::InvWTwoThirds : BandAmount::WTwoThirds,
          BandShape::Full};
}

void Fill(CDC* dc, COLORREF base, const RECT& rc, int style, int stepDivisor) {
  // Mirrored styles lay their bands over a solid fill of the base colour, so no background shows
  // between the bands.
  if (style < 10) FillSolid(*dc, rc, base);
  FillBands(*dc, base, rc, RuleOf(style, stepDivisor));
}

// The part of [left, right) inside the visible range; false when nothing of it is visible.
bool LimitToVisible(int* left, int* right, int visibleLeft, int visibleRight) {
  // With a visible range of 10..20, [5, 30) becomes [10, 20) and [25, 30) returns false; a range
  // that only touches an edge, such as right == visibleLeft, passes and collapses to zero width.
  if (*right < visibleLeft || *left > visibleRight) return false;
  *left = std::clamp(*left, visibleLeft, visibleRight);
  *right = std::clamp(*right, visibleLeft, visibleRight);
  return true;
}

}  // namespace

void mydrawview::FillShadedBands(CDC* dc, COLORREF base, int left, int top, int right, int bottom, int style) {
  Fill(dc, base, {left, top, right, bottom}, style, kBandSteps);
}

void mydrawview::FillShadedBandsVisible(CDC* dc, COLORREF base, int left, int top, int right, int bottom, int style,
                                        int visibleLeft, int visibleRight) {
  if (!LimitToVisible(&left, &right, visibleLeft, visibleRight)) return;
  Fill(dc, base, {left, top, right, bottom}, style, kVisibleBandSteps);
}

void mydrawview::DrawRaisedBar(CDC* dc, COLORREF base, int left, int top, int right, int bottom) {
  // The top byte is cleared so only the red, green and blue bytes enter the shade arithmetic.
  base &= 0xFFFFFF;
  const COLORREF light = ColorAddNoWrap(base, kRaisedLight);
  const COLORREF dark = ColorSubtractNoWrap(base, kRaisedDark);
  // The five shades run from lightest to darkest: two steps of 27 above the base and two steps of
  // 51 below it.
  SkinDrawRaisedBar(*dc, {ColorAddNoWrap(light, kRaisedLight), light, base, dark, ColorSubtractNoWrap(dark, kRaisedDark)},
                    left, top, right, bottom);
}

void mydrawview::DrawRaisedBarVisible(CDC* dc, COLORREF base, int left, int top, int right, int bottom,
                                      int visibleLeft, int visibleRight, bool limit) {
  // With limit false the bar keeps its full extent whatever the visible range is.
  if (limit && !LimitToVisible(&left, &right, visibleLeft, visibleRight)) return;
  DrawRaisedBar(dc, base, left, top, right, bottom);
}
