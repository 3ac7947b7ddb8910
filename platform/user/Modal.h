// Windows whose modal loop runs (a modal dialog, a message box).
#pragma once

#include "platform/base/Types.h"

// Marks a top-level window whose modal loop runs. While its owner is disabled, the owner and the
// owner's other windows take no mouse or keyboard input; the modal window and those it owns do. One
// whose loop begins while another modal window's runs comes above every window of the process,
// topmost ones too.
PLATFORM_API void PlatformSetModal(HWND window, BOOL modal);
// Whether a modal window holds the top-level window's input back: one opened while another modal
// window ran (the program's own dialog runs as one) holds every window of the process that it does
// not own.
PLATFORM_API BOOL PlatformHeldByModal(HWND window);
// The modal window that holds the process's windows so; null while none does.
PLATFORM_API HWND PlatformModalHolder();
// Whether the window is topmost for a modal loop: it, or a window that owns it, runs one and is
// topmost. Such a window stands above the process's windows, not above other programs'.
PLATFORM_API BOOL PlatformTopmostForModal(HWND window);
