// The voice adjustment tool window: a skinned caption with the host's title, a tab control with the
// effect-control and equaliser pages, and the level display below them. The library creates it
// hidden; the host shows and hides it, the user hides it from its caption or with "关闭".
#pragma once

#include "skin/controls/BaseTabCtrl.h"
#include "skin/windows/SkinFrame.h"
#include "voiceadjust/window/BrevixDialog.h"
#include "voiceadjust/window/EffectCtrlPage.h"
#include "voiceadjust/window/VoiceEqPage.h"
#include "voiceadjust/window/VoiceLevelLabel.h"

class VoiceEngine;

class CVoiceAdjustDlg : public CBrevixDialog {
 public:
  CVoiceAdjustDlg(VoiceEngine& engine, CWnd* pParent = nullptr);
  ~CVoiceAdjustDlg() override;

  // After a new stream: both pages follow the engine's reset.
  void RefreshPages();
  BOOL ApplyFrameSkin(LPCSTR pszCaption);

  CVoiceLevelLabel& LevelLabel() { return m_levels; }

  // The two tab colours: selected and normal.
  static COLORREF TabColourSelected();
  static COLORREF TabColourNormal();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Esc neither end the tool window nor a page.
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg LRESULT OnHideRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void DecorateLevelLabel();
  void BuildTabs();

  VoiceEngine& m_engine;
  CImageList m_images;
  CEffectCtrlPage m_effectPage;
  CVoiceEqPage m_eqPage;
  CVoiceLevelLabel m_levels;
  CBaseTabCtrl m_tabs;
  CSkinFrame m_frame;
  BOOL m_bFirstFrame = TRUE;
};
