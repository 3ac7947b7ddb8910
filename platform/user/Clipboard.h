// The clipboard, shared by every window of the process: text and images handed over as global memory
// blocks or bitmaps, which the clipboard owns from then on.
#pragma once

#include <string>

#include "platform/base/Types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8

#define WM_DESTROYCLIPBOARD 0x0307

// One window (or, with a null window, one thread) holds the clipboard open at a time.
PLATFORM_API BOOL OpenClipboard(HWND owner);
PLATFORM_API BOOL CloseClipboard();
// Frees all data and makes the window that opened the clipboard its owner; the old owner is told
// with WM_DESTROYCLIPBOARD.
PLATFORM_API BOOL EmptyClipboard();
// Takes the data over (a global block, or an HBITMAP for CF_BITMAP) and frees any older data of the
// format; returns null, leaving the data to the caller, when the caller has not opened the clipboard.
PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard keeps ownership of what this returns. CF_DIB and CF_BITMAP are made from each other
// when only one of them was set.
PLATFORM_API HANDLE GetClipboardData(UINT format);
PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format);
PLATFORM_API int CountClipboardFormats();
// The formats in the order they were set, then the ones that can be made from them; 0 after the last.
PLATFORM_API UINT EnumClipboardFormats(UINT format);
PLATFORM_API HWND GetClipboardOwner();
PLATFORM_API HWND GetOpenClipboardWindow();

// How a read of the clipboard ended: with the data, with none in that format, or given up because
// another program did not hand its data over whole in the few seconds a paste may take; or, for a
// paste, asked of another program, whose answer comes later.
enum class ClipboardRead { kData, kNone, kGaveUp, kAsked };

// The clipboard's text (CF_TEXT) for a paste, without holding the caller while another program takes
// its time to answer. The process's own text comes at once (kData). Where another program holds the
// desktop's clipboard, a worker asks it and posts `message` to `window` when it has the answer
// (kAsked); the message's wParam names the answer for TakeClipboardPaste. A paste begun while one is
// still asked for takes that one's answer.
PLATFORM_API ClipboardRead BeginClipboardPaste(HWND window, UINT message, std::string* text);
// The answer named: kData with the text, kNone, or kGaveUp; kNone for one taken before or replaced.
PLATFORM_API ClipboardRead TakeClipboardPaste(WPARAM answer, std::string* text);
