// The dynamics page: compressor, reverb, overdrive, distortion and noise reduction.
// The window keeps it as a member without a window; its values live in the engine.
#pragma once

#include "fxengine/FxEngine.h"
#include "fxwindow/FxDialog.h"
#include "fxwindow/FxPageControls.h"
#include "fxwindow/FxSkinPalette.h"

class CDynamicsPage : public CFxDialog {
 public:
  explicit CDynamicsPage(FxEngine& engine);
  ~CDynamicsPage() override;

  void ShowEngineValues();
  void ApplySkin(const FxSkinPalette& palette);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  FxEngine& engine_;
  FxControlSet<CSkinButton, 5> m_defaults;
  FxControlSet<CSkinLabel, 22> m_fields;
  FxControlSet<CSkinLabel, 5> m_titles;
};
