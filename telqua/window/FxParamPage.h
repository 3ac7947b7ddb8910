// Base of the parameter pages (modulation, dynamics, WaWa and bass): sliders set up, applied and
// shown from the page's slider table, default buttons that give their groups back the values an
// initialisation gives, and the pages' common look. The engine holds every value; the page holds none.
#pragma once

#include <memory>
#include <span>

#include "telqua/engine/FxEngine.h"
#include "telqua/window/FxDialog.h"
#include "telqua/window/FxPageControls.h"
#include "telqua/window/FxSkinPalette.h"
#include "telqua/window/FxSliderTable.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"

// A default button and the groups it restores.
struct FxDefaultsButton {
  int id;
  FxParamGroup groups[2];
  int groupCount;
};

class CFxParamPage : public CFxDialog {
 public:
  CFxParamPage(UINT templateId, FxEngine& engine, FxSliderTable sliders, UINT background);
  ~CFxParamPage() override;

  // Every slider to the position the engine's value gives.
  void ShowEngineValues();
  // The skin colour on the default buttons' text, the field labels and the title fills.
  void ApplySkin(const FxSkinPalette& palette);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

  // The page's own controls beyond its sliders.
  virtual void ShowOwnValues(const FxSettingsRecord&) {}
  void Apply(const FxSliderRow& row);
  void RestoreDefaults(const FxDefaultsButton& button);
  // The page's default buttons, field labels and titles, which the base sets up and colours.
  void SetControls(std::span<CSkinButton> defaults, std::span<CSkinLabel> fields, std::span<CSkinLabel> titles);
  CSkinSlider* Slider(int id);
  FxFormat Format() const { return FxFormat{engine_.workingRate(), engine_.channels()}; }

  FxEngine& engine_;
  FxSliderTable table_;

 private:
  void SetUpDefaultButton(CSkinButton& button);
  void SetUpTitle(CSkinLabel& title);

  UINT background_;
  std::unique_ptr<CSkinSlider[]> sliders_;
  std::span<CSkinButton> defaults_;
  std::span<CSkinLabel> fields_;
  std::span<CSkinLabel> titles_;
};
