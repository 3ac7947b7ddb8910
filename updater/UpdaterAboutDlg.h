// The about box of the updater.
#pragma once

#include "platform/afx/Afx.h"
#include "resources/Pelluck/PelluckIds.h"

class CUpdaterAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = IDD_ABOUTBOX;
  CUpdaterAboutDlg() : CDialog(IDD) {}
};
