// Pelluck: finishes an update started by the main program.
#include "platform/afx/Afx.h"
#include "updater/UpdaterApp.h"
#include "updater/moves/PendingUpdate.h"

namespace {
CUpdaterApp theApp;
}

int main(int argc, char** argv) {
  // An update stopped in its moves is ended before anything else; finished, it is the one installed.
  theApp.SetInstalledAtStart(FinishPendingUpdateAtStart(argv) == PendingOutcome::kFinished);
  return AfxWinMain(argc, argv);
}
