// The window menu each window with WS_SYSMENU may have (internal to the window manager).
#pragma once

#include "platform/user/UserStructs.h"

namespace user {

// Opens the window's system menu with its top-left corner at a screen point; the chosen command is
// posted to the window as WM_SYSCOMMAND, as the platform does.
void TrackSystemMenu(HWND hwnd, POINT at);
// Where the keyboard opens it: below the caption's left end.
POINT SystemMenuAnchor(HWND hwnd);
// Destroys the window's menu along with the window.
void ForgetSystemMenu(HWND hwnd);

}  // namespace user
