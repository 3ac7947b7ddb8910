// Invalid regions, WM_PAINT and device contexts of windows.
#pragma once

#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"

PLATFORM_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
PLATFORM_API BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
PLATFORM_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
PLATFORM_API BOOL ValidateRgn(HWND hwnd, HRGN region);
PLATFORM_API BOOL UpdateWindow(HWND hwnd);
PLATFORM_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
PLATFORM_API BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
PLATFORM_API int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

PLATFORM_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
PLATFORM_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC on the client area (GetDC) or the whole window (GetWindowDC), clipped to what is visible.
PLATFORM_API HDC GetDC(HWND hwnd);
PLATFORM_API HDC GetWindowDC(HWND hwnd);
// DCX_WINDOW selects the window area; DCX_INTERSECTRGN / DCX_EXCLUDERGN combine `region`
// (screen coordinates, as WM_NCPAINT hands it over) with the visible region.
PLATFORM_API HDC GetDCEx(HWND hwnd, HRGN region, DWORD flags);
PLATFORM_API int ReleaseDC(HWND hwnd, HDC dc);
