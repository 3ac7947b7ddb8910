// The messages of the effects and voice libraries' windows, and their codes (wParam).
#pragma once

#include "platform/base/Types.h"

// From a library window's skinned caption and skin dialog to that library's own main window.
// The program's own frames use WM_PRIVATE_NOTIFY with the same frame code.
constexpr UINT WM_FX_SKINCMD = 0x3088;

// lParam: 1 close button, 2 menu cell, 3 about, 4 change skin.
constexpr WPARAM SKINCMD_FRAME = 1333999;
constexpr WPARAM SKINCMD_DIALOG_ALPHA = 8884;
constexpr WPARAM SKINCMD_WINDOW_ALPHA = 8885;
constexpr WPARAM SKINCMD_APPLY_SKIN = 8886;
constexpr WPARAM SKINCMD_EQ_LAYOUT = 8887;

// From the effects-chain page's buttons to the host window the effects library was given
// (wParam 9999, lParam 1 load, 2 save, 3 play, 4 stop).
constexpr UINT WM_FX_HOSTNOTIFY = 0x2009;
