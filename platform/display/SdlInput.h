// Turns SDL events into raw input of the window manager (not a public header).
#pragma once

#include <SDL.h>

#include "platform/base/Types.h"

// Window-relative SDL coordinates become screen coordinates through the SDL window's top-level
// window; events with window id 0 carry screen coordinates already. A time of 0 means now.
void DisplayHandleEvent(const SDL_Event& e, DWORD time);
HWND DisplayWindowForId(Uint32 id);
UINT VirtualKeyFor(SDL_Keycode key);
