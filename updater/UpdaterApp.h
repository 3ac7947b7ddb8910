// The updater's application object: runs the countdown window and ends with it.
#pragma once

#include "platform/afx/Afx.h"

class CUpdaterApp : public CWinApp {
 public:
  // Before the app runs: whether the updater's start finished an update stopped in its moves.
  void SetInstalledAtStart(bool installed) { installedAtStart_ = installed; }
  BOOL InitInstance() override;

 private:
  bool installedAtStart_ = false;
};
