// The graphic-equaliser page ("均衡器"): 10, 15, 25 or 31 band sliders laid out at run time in one or
// two rows, linked tuning, pre-gain, the second pass and the presets with their file. Every move goes
// to the engine at once; the page keeps only the whole-dB values that linked tuning measures from.
#pragma once

#include "telqua/engine/FxEngine.h"
#include "telqua/window/EqPageModel.h"
#include "telqua/window/FxDialog.h"
#include "telqua/window/FxSkinPalette.h"
#include "telqua/window/GradientButton.h"
#include "skin/controls/BalloonTip.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"

class CEqualizerPage : public CFxDialog {
 public:
  explicit CEqualizerPage(FxEngine& engine);
  ~CEqualizerPage() override;

  void SetBandMode();
  void ResetDefaults();
  // After a settings record was applied: band mode, presets, sliders and switches from the engine.
  void ShowEngineSettings();
  void RefreshBandSliders();
  void ApplySkin(const FxSkinPalette& palette);
  BOOL PreTranslateMessage(MSG* msg) override;

  static int SliderId(int band) { return band == 0 ? 3068 : 3003 + 2 * band; }
  static int LabelId(int band) { return 3004 + 2 * band; }
  int BandMode() const { return m_nBandMode; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnBands10();
  afx_msg void OnBands15();
  afx_msg void OnBands25();
  afx_msg void OnBands31();
  afx_msg void OnSecondPass();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnSelectPreset();
  afx_msg void OnSavePreset();
  afx_msg void OnDeletePreset();
  DECLARE_MESSAGE_MAP()

 private:
  // The band labels' character height, and the least it is made for closely set bands.
  static constexpr int kBandLabelHeight = 10;
  static constexpr int kLeastBandLabelHeight = 8;

  void SetUpButtons();
  void SetUpLabels();
  void SwitchBands(int bands);
  void FitBandLabels(const EqLayout& layout, int bands);
  void ColourTextsOnFrame();
  void CheckBandButton(int bands);
  void FillPresets(int bands);
  int PresetOfItem(int item) const;
  void ApplyPreset(int index);
  void SavePresetFile();
  CSkinButton* BandButton(int i);

  FxEngine& engine_;
  int m_nBandMode = 10;
  int m_nSliderWidth = 0;
  int m_nSliderHeight = 0;
  int m_bandDb[kEqMaxBands] = {};
  COLORREF m_bandColour[kEqMaxBands] = {};  // each band label's colour before it is made to read
  CBalloonTip m_tip;
  HICON m_hTipIcon = nullptr;
  CSkinLabel m_frame;
  CSkinSlider m_bandSliders[kEqMaxBands];
  CSkinLabel m_bandLabels[kEqMaxBands];
  CSkinLabel m_scale[6];
  CGradientButton m_bands10, m_bands15;
  CSkinButton m_bands25, m_bands31;
  CSkinButton m_secondPass, m_linked;
  CColorComboBox m_presets;
  CSkinButton m_save, m_delete;
  CSkinSlider m_preGain;
  CSkinLabel m_preGainCaption;
};
