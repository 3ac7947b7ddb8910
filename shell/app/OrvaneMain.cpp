// Entry point of Orvane.
#include "platform/afx/Afx.h"
#include "platform/base/ProgramFolder.h"
#include "production/windows/AdVoiceDialogEntry.h"
#include "shell/app/OrvaneApp.h"
#include "shell/app/ProgramInstance.h"
#include "shell/app/SignalClose.h"

namespace {
COrvaneApp theApp;
}

int main(int argc, char** argv) {
  // Before any thread starts, so that every thread inherits the blocked signals.
  StartSignalWatcher();
  ProgramInstance& instance = TheProgramInstance();
  if (!instance.Claim(ProgramFolderUtf8())) return 0;  // the running copy comes to the front instead
  instance.Listen(PostActivation);
  RegisterAdVoiceDlg();
  return AfxWinMain(argc, argv);
}
