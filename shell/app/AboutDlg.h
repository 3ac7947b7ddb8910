// The about box of the main window's system menu.
#pragma once

#include "platform/Platform.h"
#include "resources/Orvane/OrvaneIds.h"

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = IDD_ABOUTBOX;
  CAboutDlg() : CDialog(IDD) {}
};
