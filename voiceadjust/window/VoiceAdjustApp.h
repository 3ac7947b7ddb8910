// The class library's application object of the voice library. Built when the library loads, it
// hands the engine the factory of the tool window.
#pragma once

#include "platform/Platform.h"

class CVoiceAdjustApp : public CWinApp {
 public:
  CVoiceAdjustApp();
  ~CVoiceAdjustApp() override;
  int ExitInstance() override;
};

extern CVoiceAdjustApp theApp;
