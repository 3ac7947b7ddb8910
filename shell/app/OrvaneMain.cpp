// Entry point of the program proper, which Orvane's start calls (shell/start/).
#include "platform/afx/Afx.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/TempJournal.h"
#include "production/windows/AdVoiceDialogEntry.h"
#include "program/TempJournalFolders.h"
#include "shell/app/OrvaneApp.h"
#include "shell/app/ProgramInstance.h"
#include "shell/app/SignalClose.h"
#include "shell/start/ProgramEntry.h"

namespace {
COrvaneApp theApp;
}  // namespace

extern "C" __attribute__((visibility("default"))) int OrvaneMain(int argc, char** argv) {
  // Before any thread starts, so that every thread inherits the blocked signals.
  StartSignalWatcher();
  ProgramInstance& instance = TheProgramInstance();
  // Without the lock the main window's start-up tells the user why it cannot run, and ends.
  if (instance.Claim(ProgramFolderUtf8()) == ProgramInstance::kElsewhere) return 0;  // the running copy comes forward
  // Before any temporary file is made: what an ended run left goes, and this run notes its own.
  if (instance.Alone()) StartTempJournal(TempJournalPath(), TempJournalFolders());
  instance.Listen(PostActivation);
  RegisterAdVoiceDlg();
  const int code = AfxWinMain(argc, argv);
  instance.Release();
  return code;
}
