// Files dropped on a window (WM_DROPFILES).
#pragma once

#include "platform/base/Types.h"

PLATFORM_API void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. A null buffer: the length of the name, without the
// terminator. Otherwise copies at most size - 1 bytes and returns the bytes copied.
PLATFORM_API UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
#define DragQueryFile DragQueryFileA
// The drop point in the client coordinates of the window that received it.
PLATFORM_API BOOL DragQueryPoint(HDROP drop, LPPOINT point);
PLATFORM_API void DragFinish(HDROP drop);

// Makes a drop handle from program-code-page paths (used by the display and by tests).
PLATFORM_API HDROP PlatformCreateDrop(const char* const* paths, int count, POINT screen);
