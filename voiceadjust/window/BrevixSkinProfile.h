// The looks of the voice adjustment library's windows, which its copy of the skin kit paints.
#pragma once

#include "common/FxMessages.h"
#include "skin/paint/SkinProfile.h"

inline SkinProfile BrevixSkinProfile() {
  SkinProfile p;
  p.buttonTips = true;
  p.tipBase = SkinTipBase::Skin;
  p.captionStyle = 0;
  p.captionBackdrop = COLOR_BTNSHADOW;
  p.captionIconId = 1018;
  p.frameNotifyMessage = WM_FX_SKINCMD;
  p.frameKeyLook = false;
  p.hooksUseStaticModuleState = true;
  return p;
}
