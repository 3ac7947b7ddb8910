// Access for the display module to what it shows (not for application code).
#pragma once

#include "platform/base/Types.h"

struct GdiSurface;

#include <functional>

// The backing surface of a top-level window, or null. Only for the thread that owns the window:
// another thread may destroy it at any time.
PLATFORM_API GdiSurface* PlatformWindowSurface(HWND topLevel);
// Runs fn with the surface while the window cannot be destroyed (the window manager's lock is
// held: fn must not call the window manager). Returns false when there is no such window.
PLATFORM_API bool PlatformWithWindowSurface(HWND topLevel, const std::function<void(GdiSurface*)>& fn);

// The caret while it is shown: its window and its rectangle in that window's client coordinates.
PLATFORM_API bool PlatformCaretShown(HWND* owner, RECT* rect);
