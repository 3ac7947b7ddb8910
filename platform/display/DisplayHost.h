// The display registers itself with the window manager (platform/user/DisplayDriver.h) when the
// library loads; the window manager calls it through that table only.
#pragma once

#include "platform/base/Types.h"

// True once a real (or offscreen) display is in use.
PLATFORM_API bool DisplayActive();
