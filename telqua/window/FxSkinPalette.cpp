/*
 * Derives each palette colour from the one skin colour: the frame is the skin colour itself, the
 * tabs and backgrounds are fixed lightenings of it, the selected tab is its inverse darkened, and
 * the band frame darkens the frame.
 */
#include "telqua/window/FxSkinPalette.h"

#include "skin/paint/SkinColor.h"

FxSkinPalette FxSkinPaletteFor(COLORREF skin) {
  FxSkinPalette p{};
  p.skin = skin;
  p.frame = skin;
  p.selectedTab = ColorDarken(ColorInvert(skin), 34);
  p.normalTab = SkinLightenColor(skin, 52);
  p.windowBack = SkinLightenColor(skin, 51);
  p.eqPageBack = SkinLightenColor(skin, 51);
  p.modulationBack = SkinLightenColor(skin, 91);
  p.chainBack = SkinLightenColor(skin, 91);
  p.skinDialogBack = SkinLightenColor(skin, 121);
  p.eqBandFrame = SkinDarkenColor(p.frame, kFxEqBandFrameDarken);
  p.listRowBase = SkinLightenColor(skin, 52);
  return p;
}
