// Access for the display module to what it shows (not for application code).
#pragma once

#include "platform/base/Types.h"

struct GdiSurface;

// The backing surface of a top-level window, or null.
PLATFORM_API GdiSurface* PlatformWindowSurface(HWND topLevel);

// The caret while it is shown: its window and its rectangle in that window's client coordinates.
PLATFORM_API bool PlatformCaretShown(HWND* owner, RECT* rect);
