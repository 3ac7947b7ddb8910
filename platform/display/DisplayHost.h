// The display registers itself with the window manager (platform/user/DisplayDriver.h) when the
// library loads; the window manager calls it through that table only.
#pragma once

#include "platform/base/Types.h"

// True once a real (or offscreen) display is in use.
PLATFORM_API bool DisplayActive();

// On the display's thread: whether the display cut a top-level window's key colour and region out
// of its shape (a display without shaped windows shows those pixels in the desktop's colour).
PLATFORM_API bool DisplayShapesWindow(HWND topLevel);
// On the display's thread: saves what the display last showed of a top-level window as a PNG.
PLATFORM_API BOOL DisplaySaveShownPng(HWND topLevel, const char* path);
