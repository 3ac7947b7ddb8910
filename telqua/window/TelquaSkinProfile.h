// The looks of the effects library's windows, which its copy of the skin kit paints.
#pragma once

#include "common/FxMessages.h"
#include "skin/paint/SkinProfile.h"

inline SkinProfile TelquaSkinProfile() {
  SkinProfile p;
  p.tallListRows = false;
  p.buttonTips = true;
  p.tipBase = SkinTipBase::Own;
  p.headerEmboss = RGB(0, 0, 0xFF);
  p.sliderQuarterMarks = true;
  p.effectsLabelBands = true;
  p.captionStyle = 2;  // the window steps it later
  p.captionBackdrop = COLOR_BTNSHADOW;
  p.captionIconId = 3024;
  p.frameNotifyMessage = WM_FX_SKINCMD;
  p.frameKeyLook = false;
  p.frameColourKeyStyle = false;
  p.frameSystemMenu = true;
  p.dialogGradientFill = true;
  p.dialogRepaintsPicture = false;
  p.hooksUseStaticModuleState = true;
  return p;
}
