// Message boxes: a modal window with its own nested loop that keeps serving sent messages.
#pragma once

#include <functional>

#include "platform/user/UserConstants.h"

PLATFORM_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBox MessageBoxA

// Answers every message box (from any thread) with the handler's result instead of showing one;
// an empty function restores the real boxes. Used by tests; the handler must be thread-safe.
using PlatformMessageBoxHandler =
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
PLATFORM_API void PlatformSetMessageBoxHandler(PlatformMessageBoxHandler handler);
