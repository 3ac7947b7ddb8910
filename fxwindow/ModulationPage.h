// The modulation page: echo, flanger, chorus, phaser, amplitude modulation and pitch shifter.
// The window keeps it as a member without a window; its values live in the engine.
#pragma once

#include "fxengine/FxEngine.h"
#include "fxwindow/FxDialog.h"
#include "fxwindow/FxPageControls.h"
#include "fxwindow/FxSkinPalette.h"
#include "skin/controls/ColorComboBox.h"

class CModulationPage : public CFxDialog {
 public:
  explicit CModulationPage(FxEngine& engine);
  ~CModulationPage() override;

  void ShowEngineValues();
  void ApplySkin(const FxSkinPalette& palette);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  FxEngine& engine_;
  FxControlSet<CSkinButton, 6> m_defaults;
  FxControlSet<CSkinLabel, 27> m_fields;
  FxControlSet<CSkinLabel, 6> m_titles;
  CColorComboBox m_wave;
};
