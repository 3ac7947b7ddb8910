// The first page of the tool window ("音效控制  "): switches and order of the three effects, the four
// compressor and six reverb parameters as sliders with number boxes, their defaults, and "调整" and
// "关闭", which tell the host that the voice must be processed again. The page holds no sound
// state: it shows the engine's and changes it through EffectCtrlModel.
#pragma once

#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"
#include "voiceadjust/window/BrevixDialog.h"
#include "voiceadjust/window/EffectCtrlModel.h"

class CEffectCtrlPage : public CBrevixDialog {
 public:
  explicit CEffectCtrlPage(VoiceEngine& engine, CWnd* pParent = nullptr);
  ~CEffectCtrlPage() override;

  // After a new stream: sliders and boxes show the engine's defaults; the switches keep their look.
  void RefreshFromState();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnCompressorDefaults();
  afx_msg void OnReverbDefaults();
  afx_msg void OnEqualizerSwitch();
  afx_msg void OnCompressorSwitch();
  afx_msg void OnReverbSwitch();
  afx_msg void OnClosePage();
  afx_msg void OnEqualizerFirst();
  afx_msg void OnReverbFirst();
  afx_msg void OnApply();
  afx_msg void OnSliderReleased(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnParamEdit(int editId);
  DECLARE_MESSAGE_MAP()

 private:
  void DecorateSwitches();
  void DecorateButtons();
  void DecorateLabels();
  void DecorateSliders();
  // Sliders and number boxes from the engine's settings.
  void ShowSettings();
  void ShowOrder();
  void NotifyHost();
  // Writes the members into the controls without taking the boxes' own change notices as typing.
  void UpdateControls();
  int IndexOf(const EffectParamSpec& spec) const { return static_cast<int>(&spec - kEffectParams); }

  VoiceEngine& m_engine;
  EffectCtrlModel m_model;

  CSkinButton m_btnApply;
  CSkinButton m_btnReverbFirst;
  CSkinButton m_btnEqFirst;
  CSkinButton m_btnClose;
  CSkinButton m_btnEqSwitch;
  CSkinButton m_btnReverbSwitch;
  CSkinButton m_btnCompSwitch;
  CSkinButton m_btnReverbDefaults;
  CSkinButton m_btnCompDefaults;

  CSkinLabel m_lblReverbTitle;
  CSkinLabel m_lblSwitchTitle;
  CSkinLabel m_lblCompTitle;
  CSkinLabel m_lblParam[kEffectParamCount];

  CSkinSlider m_slider[kEffectParamCount];
  int m_nValue[kEffectParamCount] = {};

  bool m_bWriting = false;
};
