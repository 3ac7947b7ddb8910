// A plain dialog the advertisement voice dialog carries as a member; its window is never made.
#pragma once

#include "platform/Platform.h"
#include "resources/Orvane/OrvaneIds.h"

class CAdSpareDlg : public CDialog {
 public:
  enum { IDD = IDD_AD_SPARE };
  CAdSpareDlg() : CDialog(IDD, nullptr) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }
};
