// Entry point of Orvane.
#include "platform/afx/Afx.h"
#include "shell/app/OrvaneApp.h"
#include "shell/app/SignalClose.h"

namespace {
COrvaneApp theApp;
}

int main(int argc, char** argv) {
  // Before any thread starts, so that every thread inherits the blocked signals.
  StartSignalWatcher();
  return AfxWinMain(argc, argv);
}
