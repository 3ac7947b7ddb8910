// Focus, activation, capture, mouse tracking, keyboard state, cursors and carets.
#pragma once

#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"

PLATFORM_API HWND SetFocus(HWND hwnd);
PLATFORM_API HWND GetFocus();
PLATFORM_API HWND SetActiveWindow(HWND hwnd);
PLATFORM_API HWND GetActiveWindow();
PLATFORM_API BOOL SetForegroundWindow(HWND hwnd);
PLATFORM_API HWND GetForegroundWindow();
// The pop-up the window owns (directly or through its pop-ups) that was active last, while it is
// still shown; the window itself when it was active since, or owns no such pop-up.
PLATFORM_API HWND GetLastActivePopup(HWND hwnd);

PLATFORM_API HWND SetCapture(HWND hwnd);
PLATFORM_API BOOL ReleaseCapture();
PLATFORM_API HWND GetCapture();
PLATFORM_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme);
#define _TrackMouseEvent TrackMouseEvent

PLATFORM_API BOOL GetCursorPos(LPPOINT point);
PLATFORM_API BOOL SetCursorPos(int x, int y);
PLATFORM_API SHORT GetKeyState(int vk);
PLATFORM_API SHORT GetAsyncKeyState(int vk);
PLATFORM_API UINT GetDoubleClickTime();

PLATFORM_API HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
PLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
PLATFORM_API HCURSOR GetCursor();
PLATFORM_API int ShowCursor(BOOL show);
#define LoadCursor LoadCursorA
// The standard cursor id (32512 ...) a handle from LoadCursor stands for; 0 for others.
PLATFORM_API int PlatformStandardCursorId(HCURSOR cursor);

PLATFORM_API BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
PLATFORM_API BOOL DestroyCaret();
PLATFORM_API BOOL ShowCaret(HWND hwnd);
PLATFORM_API BOOL HideCaret(HWND hwnd);
PLATFORM_API BOOL SetCaretPos(int x, int y);
PLATFORM_API BOOL GetCaretPos(LPPOINT point);
PLATFORM_API UINT GetCaretBlinkTime();
PLATFORM_API BOOL SetCaretBlinkTime(UINT ms);
