// The message with which the frames of the effects and voice libraries report to their window,
// and its codes (wParam). The program's own frames use WM_PRIVATE_NOTIFY with the same frame code.
#pragma once

#include "platform/base/Types.h"

constexpr UINT WM_FX_SKINCMD = 0x3088;

// lParam: 1 close button, 2 menu cell, 3 about, 4 change skin.
constexpr WPARAM SKINCMD_FRAME = 1333999;
constexpr WPARAM SKINCMD_DIALOG_ALPHA = 8884;
constexpr WPARAM SKINCMD_WINDOW_ALPHA = 8885;
constexpr WPARAM SKINCMD_APPLY_SKIN = 8886;
constexpr WPARAM SKINCMD_EQ_LAYOUT = 8887;
