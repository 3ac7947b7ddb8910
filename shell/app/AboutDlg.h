// The about box of the main window's system menu.
#pragma once

#include "platform/Platform.h"

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 100;
  CAboutDlg() : CDialog(IDD) {}
};
