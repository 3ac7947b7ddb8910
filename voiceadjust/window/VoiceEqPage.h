// The second page of the tool window ("均衡器    "): one vertical slider per band in 10, 15, 25 or
// 31 bands, the pre-gain, the second pass, linked tuning of neighbouring bands, and the preset
// list with saving and deleting. Every change goes straight to the engine's equaliser through
// VoiceEqModel; the page sends nothing to the host itself.
#pragma once

#include "skin/controls/BalloonTip.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"
#include "voiceadjust/window/BrevixDialog.h"
#include "voiceadjust/window/VoiceEqLayout.h"
#include "voiceadjust/window/VoiceEqModel.h"
#include "voiceadjust/window/VoicePresets.h"

class CVoiceEqPage : public CBrevixDialog {
 public:
  static constexpr int kSlots = VoiceEqModel::kSlots;

  explicit CVoiceEqPage(VoiceEngine& engine, CWnd* pParent = nullptr);
  ~CVoiceEqPage() override;

  // Places, shows and sets up the sliders and labels of the current band count.
  void LayoutBands();
  // After a new stream: 10 flat bands, pre-gain 0 dB, both check boxes clear.
  void ResetToDefaults();
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  afx_msg void OnPaint();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnMode10();
  afx_msg void OnMode15();
  afx_msg void OnMode25();
  afx_msg void OnMode31();
  afx_msg void OnSecondPass();
  afx_msg void OnSelectPreset();
  afx_msg void OnSavePreset();
  afx_msg void OnDeletePreset();
  DECLARE_MESSAGE_MAP()

 private:
  // The band labels' character height, and the least it is made for closely set bands.
  static constexpr int kBandLabelHeight = 10;
  static constexpr int kLeastBandLabelHeight = 8;

  void DecorateButtons();
  void DecorateLabels();
  void DecoratePreGain();
  void SetMode(int bands);
  void CheckModeButton(int bands);
  void EnableModes();
  // The presets of the current band count, item 0 selected.
  void FillPresetList();
  void ApplyPresetRecord(int index);
  void PlaceBand(int slot, const RECT& slider, const RECT& label, bool show);
  void FitBandLabels(const EqLayout& layout);
  static int LabelId(int slot);

  VoiceEngine& m_engine;
  VoiceEqModel m_model;
  VoicePresets m_presets;
  int m_nSliderPitch = 0;
  int m_nSliderHeight = 0;

  CBalloonTip m_tip;
  CSkinLabel m_lblFrame;
  CSkinLabel m_lblPreGain;
  CSkinLabel m_lblScale[6];
  CSkinSlider m_preGain;
  CColorComboBox m_presetList;
  CSkinButton m_btnDelete;
  CSkinButton m_btnSave;
  CSkinButton m_btnLinked;
  CSkinButton m_btnSecondPass;
  CSkinButton m_btnMode31;
  CSkinButton m_btnMode25;
  CSkinButton m_btnMode15;
  CSkinButton m_btnMode10;
  CSkinLabel m_bandLabel[kSlots];
  CSkinSlider m_bandSlider[kSlots];
};
