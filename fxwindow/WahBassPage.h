// The WaWa, super-bass and vibrato page. The window keeps it as a member without a window; its
// eight slider positions are what the settings record carries for these effects.
#pragma once

#include "fxengine/FxEngine.h"
#include "fxwindow/FxDialog.h"
#include "fxwindow/FxPageControls.h"
#include "fxwindow/FxSkinPalette.h"

class CWahBassPage : public CFxDialog {
 public:
  explicit CWahBassPage(FxEngine& engine);
  ~CWahBassPage() override;

  void ApplySkin(const FxSkinPalette& palette);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  FxEngine& engine_;
  FxControlSet<CSkinButton, 3> m_defaults;
  FxControlSet<CSkinLabel, 8> m_fields;
  FxControlSet<CSkinLabel, 3> m_titles;
};
