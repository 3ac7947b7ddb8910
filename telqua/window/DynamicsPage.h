// The dynamics page: compressor, reverb, overdrive, distortion and noise reduction. The effects window
// keeps it as a member without a window; as a window it works all the same.
#pragma once

#include "telqua/window/FxPageControls.h"
#include "telqua/window/FxParamPage.h"

class CDynamicsPage : public CFxParamPage {
 public:
  explicit CDynamicsPage(FxEngine& engine);
  ~CDynamicsPage() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void ShowOwnValues(const FxSettingsRecord& r) override;
  afx_msg void OnLowPassSwitch();
  afx_msg void OnDefaults(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  FxControlSet<CSkinButton, 5> m_defaults;
  FxControlSet<CSkinLabel, 22> m_fields;
  FxControlSet<CSkinLabel, 5> m_titles;
  CSkinButton m_lowPass;
};
