// Pelluck: finishes an update started by the main program.
#include "platform/afx/Afx.h"
#include "updater/UpdaterApp.h"

namespace {
CUpdaterApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
