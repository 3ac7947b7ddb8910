// The library's application object: made when the library loads, it plugs the effects window into
// the engine's window seam.
#pragma once

#include "platform/Platform.h"

class CSoundFxApp : public CWinApp {
 public:
  CSoundFxApp();
  int ExitInstance() override;
};
