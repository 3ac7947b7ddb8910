// The about box of the updater.
#pragma once

#include "platform/afx/Afx.h"

class CUpdaterAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 100;
  CUpdaterAboutDlg() : CDialog(IDD) {}
};
