// The fills that are not one run of bands: the frame's caption bars and fixed strips, the tab
// control's diamond, and the effects window's striped label.
#pragma once

#include "platform/Platform.h"
#include "skin/paint/SkinGradient.h"

// Caption bars, styles 321 to 324.
void FillCaptionBar(HDC dc, COLORREF colour, const RECT& rc, int style, SkinFrameTraits frame);
// Styles 327 and 328: five fixed strips.
void FillFixedStrips(HDC dc, COLORREF colour, const RECT& rc);
// The tab control's default rule; inverted uses 255 minus each amount (its style 11).
void FillDiamond(HDC dc, COLORREF colour, const RECT& rc, bool inverted);
// The plain colour and five darkened strips of two rows from the top.
void FillTopStrips(HDC dc, COLORREF colour, const RECT& rc);
// The outline and glyph of a caption button over its gradient.
void PaintCaptionButtonFace(HDC dc, COLORREF colour, const RECT& rc, int face);
