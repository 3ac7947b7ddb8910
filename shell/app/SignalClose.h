// SIGTERM and SIGINT close the main window the way its close button does, so the program ends
// through its close path and leaves no file half written.
#pragma once

#include "platform/base/Types.h"

// Blocks both signals in the calling thread and every thread it starts later, and starts the
// thread that waits for them. Call first thing in main.
void StartSignalWatcher();
// The window the signals close, set when its start-up begins, so that a box the start-up shows
// closes too; until one is set a signal is kept and delivered on setting.
void SetSignalCloseTarget(HWND mainWindow);
