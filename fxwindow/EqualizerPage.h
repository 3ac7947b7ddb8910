// The graphic-equaliser page ("均衡器"), the second tab of the effects window.
#pragma once

#include "fxengine/FxEngine.h"
#include "fxwindow/FxDialog.h"
#include "fxwindow/FxSkinPalette.h"

class CEqualizerPage : public CFxDialog {
 public:
  explicit CEqualizerPage(FxEngine& engine);
  ~CEqualizerPage() override;

  void ResetDefaults();
  void RefreshBandSliders();
  void ApplySkin(const FxSkinPalette& palette);

 protected:
  BOOL OnInitDialog() override;

 private:
  FxEngine& engine_;
};
