// The updater's application object: runs the countdown window and ends with it.
#pragma once

#include "platform/afx/Afx.h"

class CUpdaterApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};
