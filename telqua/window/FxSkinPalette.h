// The colours that the effects window and its dialogs derive from the one skin colour.
#pragma once

#include "platform/base/Types.h"

constexpr COLORREF kFxStartSkinColor = 0x624C06;

// The equaliser's band frame is the frame colour darkened this much, so that its gradient, light at
// its edges, stays dark enough there for the light band labels to read on it.
constexpr int kFxEqBandFrameDarken = 47;

struct FxSkinPalette {
  COLORREF skin;
  COLORREF frame;          // display label fill, base of the equaliser's band frame
  COLORREF selectedTab;    // inverse of the skin colour darkened by 34
  COLORREF normalTab;      // skin colour lightened by 52
  COLORREF windowBack;     // erase gradients of dialogs without a background bitmap
  COLORREF eqPageBack;
  COLORREF modulationBack;
  COLORREF chainBack;
  COLORREF skinDialogBack;
  COLORREF eqBandFrame;    // frame colour darkened by kFxEqBandFrameDarken
  COLORREF listRowBase;    // row base of the chain list
};

FxSkinPalette FxSkinPaletteFor(COLORREF skin);

constexpr COLORREF kFxTabTextColor = 0x010101;
