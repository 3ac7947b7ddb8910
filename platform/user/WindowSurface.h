// Access for the display module to what it shows (not for application code).
#pragma once

#include "platform/base/Types.h"

struct GdiSurface;

// The backing surface of a top-level window, or null.
PLATFORM_API GdiSurface* PlatformWindowSurface(HWND topLevel);
