// Raw input entering the window manager: the display (and test input) queue events here in screen
// coordinates; the thread that next retrieves messages turns them into window messages, so that
// capture, focus and hit-testing are those in force at that time. A time of 0 means now.
#pragma once

#include <string>

#include "platform/base/Types.h"

PLATFORM_API void UserQueueMouseMove(POINT screen, DWORD time);
// button: 0 left, 1 right, 2 middle.
PLATFORM_API void UserQueueMouseButton(POINT screen, int button, bool down, DWORD time);
PLATFORM_API void UserQueueMouseWheel(POINT screen, int delta, DWORD time);
PLATFORM_API void UserQueueKey(UINT vk, bool down, DWORD time);
// Text in the program's code page; each byte becomes a WM_CHAR to the focus window.
PLATFORM_API void UserQueueText(const std::string& text, DWORD time);
// Files dropped at a point; the window (or nearest ancestor) that accepts files gets WM_DROPFILES.
PLATFORM_API void UserQueueDrop(POINT screen, HDROP drop, DWORD time);
// Frees a drop handle nobody accepted (set by the display module).
PLATFORM_API void UserSetDropDiscard(void (*discard)(HDROP));
