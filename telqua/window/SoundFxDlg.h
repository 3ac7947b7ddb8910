// The effects window ("广告音乐输出效果调整"): a skinned modeless dialog with the chain page and the
// equaliser page in its tab control, the level strip below them, a frame skin whose caption menu opens
// the skin settings dialog, and the other parameter pages and the about box as members without windows.
#pragma once

#include "telqua/engine/FxEngine.h"
#include "telqua/window/DynamicsPage.h"
#include "telqua/window/EqualizerPage.h"
#include "telqua/window/FxAboutDlg.h"
#include "telqua/window/FxChainPage.h"
#include "telqua/window/FxDialog.h"
#include "telqua/window/FxLevelLabel.h"
#include "telqua/window/ModulationPage.h"
#include "telqua/window/SkinColorDlg.h"
#include "telqua/window/WahBassPage.h"
#include "skin/controls/BaseTabCtrl.h"
#include "skin/windows/SkinFrame.h"

class CSoundFxDlg : public CFxDialog {
 public:
  explicit CSoundFxDlg(FxEngine& engine);
  ~CSoundFxDlg() override;

  void ResetPages();
  void ApplySkinColours();
  void RefreshEqSliders();
  void SetSkinDialogAlpha(int alpha);
  int InstallFrame(LPCSTR text);
  // Closes and deletes the skin settings dialog; the window's own destruction follows.
  void DestroySkinDialog();

  CEqualizerPage m_eqPage;
  CModulationPage m_modulationPage;
  CDynamicsPage m_dynamicsPage;
  CFxChainPage m_chainPage;
  CFxAboutDlg m_aboutDlg;
  CWahBassPage m_wahBassPage;
  CImageList m_tabImages;
  CSkinColorDlg* m_pSkinDlg = nullptr;
  CFxLevelLabel m_display;
  CBaseTabCtrl m_tab;
  CSkinFrame m_frame;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Esc close the window as its close button does, so that it reads hidden.
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnSkinCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void OnFrameCommand(LPARAM lParam);
  void ShowSkinDialog(bool show);
  void ColourOwnControls();
  void CreateSkinDialog();

  FxEngine& engine_;
  bool m_bFrameAttached = false;
};
