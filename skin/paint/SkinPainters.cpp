/*
 * Paints two fixed looks: a glow brightest along its middle row, and a rounded raised bar.
 * SkinDrawRaisedFrame derives five shades from one colour and hands them to SkinDrawRaisedBar.
 * That function fills the face and draws the edges pen by pen, so later pens overwrite pixels of
 * earlier ones. Last, it draws two shadow columns in system colours just right of the bar.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/Platform.h"
#include "skin/paint/SkinBands.h"
#include "skin/paint/SkinBlend.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinPen.h"

namespace {

void Pixel(HDC dc, int x, int y, COLORREF c) {
  SetPixel(dc, x, y, c);
}

}  // namespace

// Each band ends at an even row or at the last row, and brightness drops by 15 per row away from
// the middle. Example: top 0 and bottom 18 give height 20 and half 10. The band ending at row 2
// gets 135, the one at row 10 gets 255, and the final band, ending at row 19, gets 120.
void SkinFillCentreGlow(HDC dc, BOOL green, int left, int top, int right, int bottom) {
  const int height = bottom + 2 - top;
  const int half = height / 2;
  const int last = height - 1;
  int prev = 0;
  for (int i = 1; i <= last; ++i) {
    if (i % 2 != 0 && i != last) continue;
    const int q = std::clamp(255 - 15 * std::abs(i - half), 0, 255);
    const COLORREF c = green ? RGB(q / 8, q, q / 8) : RGB(q / 8, q / 8, q);
    FillSolid(dc, {left + 1, top + prev, right, top + i}, c);
    prev = i;
  }
}

void SkinDrawRaisedFrame(HDC dc, COLORREF colour, int l, int t, int r, int b, int shadeStep) {
  colour &= 0xFFFFFF;
  // Face and light are the colour lightened by two steps and by one; dark and darker are one and
  // two steps down.
  const COLORREF dark = SkinDarkenColor(colour, shadeStep);
  SkinDrawRaisedBar(dc,
                    {SkinLightenColor(colour, 2 * shadeStep), SkinLightenColor(colour, shadeStep), colour, dark,
                     SkinDarkenColor(dark, shadeStep)},
                    l, t, r, b);
}

void SkinDrawRaisedBar(HDC dc, const SkinRaisedShades& shades, int l, int t, int r, int b) {
  // A zero-width bar draws nothing, not even its shadow columns.
  if (l == r) return;
  SetROP2(dc, R2_COPYPEN);
  FillSolid(dc, {l, t, r, b}, shades.face);
  {
    SkinPen pen(dc, 1, shades.light);
    pen.Line(l + 2, b - 4, r - 2, b - 4);
    pen.Line(l + 2, t + 2, r - 2, t + 2);
    Pixel(dc, l + 1, b - 3, shades.light);
    Pixel(dc, l + 1, t + 1, shades.light);
  }
  {
    SkinPen pen(dc, 1, shades.face);
    pen.Path({{l + 2, b - 5}, {r - 3, b - 5}, {r - 3, t + 3}, {l + 1, t + 3}});
    Pixel(dc, l + 1, b - 4, shades.face);
    Pixel(dc, l + 1, t + 2, shades.face);
  }
  {
    SkinPen pen(dc, 1, shades.base);
    pen.Path({{l, b - 1}, {l, t}, {l + 2, t}});
    Pixel(dc, l + 1, b - 2, shades.base);
    pen.Line(l + 2, b - 3, r - 2, b - 3);
    pen.Line(l + 2, t + 1, r - 1, t + 1);
  }
  {
    SkinPen pen(dc, 1, shades.dark);
    pen.Path({{l + 2, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}});
    Pixel(dc, l + 1, b - 1, shades.dark);
    pen.Line(l + 2, t, r, t);
  }
  SkinPen(dc, 1, shades.darker).Path({{l + 2, b - 1}, {r - 1, b - 1}, {r - 1, t}});
  SkinPen(dc, 1, SkinBlendHalf(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW))).Line(r, t, r, b);
  SkinPen(dc, 1, GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF).Line(r + 1, t, r + 1, b);
}
