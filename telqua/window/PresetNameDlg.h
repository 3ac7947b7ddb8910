// The modal dialog "音效模式保存" in which a new equaliser preset is named. It accepts a name only
// through its "确定" button, and only one that the preset store can take.
#pragma once

#include "dsp/EqPresetTable.h"
#include "telqua/window/FxDialog.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/windows/SkinFrame.h"

class CPresetNameDlg : public CFxDialog {
 public:
  CPresetNameDlg(const EqPresetTable& store, CWnd* pParent);
  ~CPresetNameDlg() override;

  BYTE m_bConfirmed = 0;
  char m_szAccepted[64] = {};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnConfirm();
  afx_msg void OnGiveUp();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  const EqPresetTable& store_;
  CSkinFrame m_frame;
  int m_bFrameAttachPending = 0;
  CSkinLabel m_caption;
  CSkinButton m_giveUp, m_ok;
  CString m_strName;
};
