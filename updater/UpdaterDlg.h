// The countdown window of the updater: three one-second ticks, then, once the
// main program has let go of the program folder, the update archive is
// installed and the main program started again.
#pragma once

#include "platform/afx/Afx.h"
#include "resources/Pelluck/PelluckIds.h"

class CUpdaterDlg : public CDialog {
 public:
  static constexpr UINT IDD = IDD_UPDATER;
  // installedAtStart: the updater's start finished the moves of this update, stopped before.
  explicit CUpdaterDlg(CWnd* parent = nullptr, bool installedAtStart = false);
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  bool FinishUpdate();

  UINT m_nTicks = 0;
  HICON m_hIcon = nullptr;
  bool installedAtStart_ = false;
};
