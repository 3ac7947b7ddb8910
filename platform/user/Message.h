// Message queues per thread, sending and posting.
#pragma once

#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"

PLATFORM_API BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
PLATFORM_API BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
PLATFORM_API LRESULT DispatchMessageA(const MSG* msg);
PLATFORM_API BOOL TranslateMessage(const MSG* msg);
PLATFORM_API BOOL WaitMessage();
PLATFORM_API DWORD GetQueueStatus(UINT flags);
PLATFORM_API BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API void PostQuitMessage(int exitCode);
PLATFORM_API LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL InSendMessage();
PLATFORM_API BOOL ReplyMessage(LRESULT result);
PLATFORM_API DWORD GetMessagePos();
PLATFORM_API LONG GetMessageTime();
PLATFORM_API DWORD GetCurrentThreadId();
PLATFORM_API DWORD GetTickCount();
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendMessage SendMessageA
#define SendNotifyMessage SendNotifyMessageA
#define SendDlgItemMessage SendDlgItemMessageA

PLATFORM_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
PLATFORM_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Runs the calling thread's queue until it holds nothing more to do (no sent, posted, input, paint or
// due timer messages); WM_QUIT is left in the queue. Returns the number of messages dispatched.
PLATFORM_API int PlatformPumpMessages();
