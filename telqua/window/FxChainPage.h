// The effects-chain page ("音效控制"): sixteen switches turn the effects on and off, and a list holds
// one row per effect in the order the engine runs them. The engine never reads the list: every change
// of the rows is copied into the engine's own order, so a processing thread never waits on this one.
#pragma once

#include "common/FxMessages.h"
#include "telqua/engine/FxEngine.h"
#include "telqua/window/FxChainTable.h"
#include "telqua/window/FxDialog.h"
#include "telqua/window/FxSkinPalette.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinListCtrl.h"

class CFxChainPage : public CFxDialog {
 public:
  explicit CFxChainPage(FxEngine& engine);
  ~CFxChainPage() override;

  // Sixteen rows 1..16, all shown off, and every switch from its on-byte.
  void FillDefaultChain();
  // After a settings record was applied: switches from the on-bytes, rows from the engine's order
  // with their icons and texts (their cells keep the list's default colours).
  void ShowEngineSettings();
  void ApplyButtonSet(const FxChainButtonSet& set);
  void SetSwitch(int effectId, bool checked);
  void EnableEqSwitch(bool enable);
  void ApplySkin(const FxSkinPalette& palette);
  // Off-look cells on every row, then on-look cells on the rows whose effect is on.
  void ColourRows(COLORREF skin);

  CSkinListCtrl& List() { return m_list; }
  int SelectedRow() const { return m_nSelRow; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnEffectSwitch(UINT id);
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnLoadOrAbandon();
  afx_msg void OnSaveOrConfirm();
  afx_msg void OnPlay();
  afx_msg void OnStop();
  afx_msg void OnListClick(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnListSorted(WPARAM wParam, LPARAM lParam);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CSkinButton& Switch(int effectId) { return m_switches[effectId - 1]; }
  void SetUpLabels();
  void SetUpSwitches();
  void SetUpList();
  void SetUpCommandButtons();
  void AppendRow(int effectId, bool on);
  void SetRowLook(int row, int effectId, bool on);
  void PaintRow(int row, const FxChainRowLook& look);
  void PaintRowsOff();
  int RowOfEffect(int effectId) const;
  int RowNumber(int row) const;
  void Move(int step);
  void RunCommand(int buttonId);
  void SwitchesFromEngine();
  void SyncEngineOrder();
  bool IsOn(int effectId) const { return engine_.OnFlag(effectId) == 1; }

  FxEngine& engine_;
  int m_nSelRow = -1;
  CBrush m_brush;
  CSkinLabel m_orderTitle;
  CSkinLabel m_moveFrame;
  CSkinLabel m_switchLine;
  CSkinLabel m_title;
  CSkinLabel m_switchFrame;
  CSkinButton m_stop, m_play, m_save, m_load;
  CSkinButton m_up, m_down;
  CSkinButton m_switches[16];  // by effect number
  CSkinListCtrl m_list;
};
