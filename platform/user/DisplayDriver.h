// The display that shows top-level windows and turns its events into input. The window manager knows
// it only through this table, which the display registers when the library loads; with none
// registered, windows live on as surfaces that nobody shows.
#pragma once

#include "platform/base/Types.h"

struct DisplayDriver {
  // A top-level window was shown, hidden, moved, resized, restyled or destroyed.
  void (*windowChanged)(HWND topLevel);
  // A top-level window's surface holds new pixels.
  void (*surfaceDirty)(HWND topLevel);
  // Called by a thread with nothing to do before it waits: the display's thread presents and turns
  // pending events into input. Returns the longest wait in milliseconds, or -1 for no limit.
  int (*idle)();
  // The screen's bounds and its work area (what panels leave free), where a real display knows
  // them; false leaves the fixed defaults.
  bool (*screen)(RECT* bounds, RECT* work);
};

// Replaces the registered driver (null takes the display away) and returns the one it replaced.
PLATFORM_API const DisplayDriver* RegisterDisplayDriver(const DisplayDriver* driver);

namespace user {

// The window manager's calls into the registered display, made without its lock held.
void TellDisplayWindowChanged(HWND topLevel);
void TellDisplaySurfaceDirty(HWND topLevel);
int LetDisplayWork();
bool AskDisplayScreen(RECT* bounds, RECT* work);

}  // namespace user
