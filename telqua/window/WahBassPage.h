// The WaWa, super-bass and vibrato page. The effects window keeps it as a member without a window;
// its eight positions are the settings record's values of these effects, which the engine keeps
// from its start and across initialisations. As a window it works all the same.
#pragma once

#include "telqua/window/FxPageControls.h"
#include "telqua/window/FxParamPage.h"

class CWahBassPage : public CFxParamPage {
 public:
  explicit CWahBassPage(FxEngine& engine);
  ~CWahBassPage() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDefaults(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  FxControlSet<CSkinButton, 3> m_defaults;
  FxControlSet<CSkinLabel, 8> m_fields;
  FxControlSet<CSkinLabel, 3> m_titles;
};
