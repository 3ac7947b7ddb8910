// What the window manager tells the display, and how a waiting thread lets the display work.
// All of these are called without the window manager's lock held.
#pragma once

#include "platform/base/Types.h"

// A top-level window was shown, hidden, moved, resized, restyled or destroyed.
PLATFORM_API void DisplayOnWindowChanged(HWND topLevel);
// A top-level window's surface holds new pixels.
PLATFORM_API void DisplayOnSurfaceDirty(HWND topLevel);
// Called by a thread with nothing to do before it waits: the display thread presents and turns
// pending display events into input. Returns the longest wait in milliseconds, or -1 for no limit.
PLATFORM_API int DisplayIdle();
// True once a real (or offscreen) display is in use.
PLATFORM_API bool DisplayActive();
