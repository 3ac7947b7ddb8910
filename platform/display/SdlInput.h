// Turns SDL events into raw input of the window manager (not a public header).
#pragma once

#include <SDL.h>

#include "platform/base/Types.h"

// Window-relative SDL coordinates become screen coordinates through where the display shows the
// SDL window (which lags behind a move the window made); events with window id 0 carry screen
// coordinates already. `screen`, where the display knows it, is the pointer's place on the screen
// when the event left, and is taken instead. A time of 0 means now.
void DisplayHandleEvent(const SDL_Event& e, DWORD time, const POINT* screen = nullptr);
HWND DisplayWindowForId(Uint32 id);
// On the display's thread: the id of the SDL window that shows a top-level window, and where it
// shows it; false when it shows none.
bool DisplayShownAt(HWND topLevel, Uint32* id, POINT* at);
UINT VirtualKeyFor(SDL_Keycode key);
