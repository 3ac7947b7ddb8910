// The modulation page: echo, pitch shifter, flanger, chorus, phaser and amplitude modulation. The
// effects window keeps it as a member without a window; as a window it works all the same.
#pragma once

#include "telqua/window/FxPageControls.h"
#include "telqua/window/FxParamPage.h"
#include "skin/controls/ColorComboBox.h"

class CModulationPage : public CFxParamPage {
 public:
  explicit CModulationPage(FxEngine& engine);
  ~CModulationPage() override;

  void ApplySkin(const FxSkinPalette& palette);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void ShowOwnValues(const FxSettingsRecord& r) override;
  afx_msg void OnEchoDelayReleased(NMHDR* nm, LRESULT* pResult);
  afx_msg void OnPitchFrequencyReleased(NMHDR* nm, LRESULT* pResult);
  afx_msg void OnAmWaveChanged();
  afx_msg void OnDefaults(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  FxControlSet<CSkinButton, 6> m_defaults;
  FxControlSet<CSkinLabel, 27> m_fields;
  FxControlSet<CSkinLabel, 6> m_titles;
  CColorComboBox m_wave;
};
