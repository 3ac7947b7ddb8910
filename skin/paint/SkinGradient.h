// Banded gradient fills and the two fixed painters of the kit. Every call creates its brushes and
// pens, restores what the context had selected and deletes what it made before it returns.
#pragma once

#include "platform/Platform.h"

// Which rule set a fill uses. The frame's set is the reference; each skinned class differs from it
// in a few styles and in its default rule.
enum class SkinGradientVariant {
  Frame,
  Label,
  BalloonTip,
  ListCtrl,
  Button,
  ColorComboBox,
  Menu,
  TabCtrl,
};

// The two properties of the owning frame that the caption styles (321 to 326) read.
struct SkinFrameTraits {
  bool notifyOwner = false;  // the frame reports its buttons to its dialog
  bool maximiseBox = false;  // the dialog had a maximise box when it was attached
};

// The glyphs of the caption buttons drawn by SkinFillGradientEx.
enum SkinCaptionFace {
  kSkinFaceClose = 0,
  kSkinFaceMaximise = 1,
  kSkinFaceMinimise = 2,
  kSkinFaceMenu = 4,
  kSkinFaceRestore = 10,
};

// Shade steps of the raised bar: the tab control, combo box and list header use the wide one; the
// button, label and menu the narrow one.
constexpr int kSkinRaisedStepWide = 51;
constexpr int kSkinRaisedStepNarrow = 27;

// Fills (left, top, right, bottom) band by band from colour in the numbered style.
void SkinFillGradient(HDC dc, COLORREF colour, int left, int top, int right, int bottom, int style,
                      SkinGradientVariant variant = SkinGradientVariant::Frame, SkinFrameTraits frame = {});

// A caption-button face of the frame: gradient, outline, then the glyph of face (see SkinCaptionFace;
// any other number draws no glyph).
void SkinFillGradientEx(HDC dc, COLORREF colour, int left, int top, int right, int bottom, int style,
                        int face);

// Green (or blue) glow brightest along the middle row.
void SkinFillCentreGlow(HDC dc, BOOL green, int left, int top, int right, int bottom);

// A rounded raised bar; draws one and two columns right of `right` as its shadow.
void SkinDrawRaisedFrame(HDC dc, COLORREF colour, int left, int top, int right, int bottom,
                         int shadeStep = kSkinRaisedStepNarrow);

// The five shades of a raised bar, from its face to its darkest edge.
struct SkinRaisedShades {
  COLORREF face;
  COLORREF light;
  COLORREF base;
  COLORREF dark;
  COLORREF darker;
};
// The same bar in shades of the caller's choosing (views that derive them their own way).
void SkinDrawRaisedBar(HDC dc, const SkinRaisedShades& shades, int left, int top, int right, int bottom);
