// Flat scroll bars of a window: the calls a window with painted bars of its own uses to switch its
// standard bars off. After InitializeFlatSB, disabling both arrows of a bar switches it off.
#pragma once

#include "platform/controls/ScrollBar.h"

PLATFORM_API BOOL InitializeFlatSB(HWND hwnd);
PLATFORM_API HRESULT UninitializeFlatSB(HWND hwnd);
PLATFORM_API BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows);
PLATFORM_API BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show);
PLATFORM_API int FlatSB_SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
PLATFORM_API BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
PLATFORM_API int FlatSB_GetScrollPos(HWND hwnd, int bar);
