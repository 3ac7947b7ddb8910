// The application object: registers the program's resources and skin, runs the main window and
// ends the program with it.
#pragma once

#include "platform/Platform.h"

class COrvaneApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  // A start that could not go on ends the program with a status that is not 0.
  int ExitInstance() override;
};
