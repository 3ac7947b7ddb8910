// lParam values of PN_FRAME_COMMAND at the main window beyond those of the frame's buttons.
#pragma once

#include "platform/base/Types.h"

// A close that nobody can be asked about (a signal from the system): running jobs are stopped
// and the program ends through its close path.
inline constexpr LPARAM kCloseWithoutAsking = 0x5157;
