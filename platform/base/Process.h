// Starting programs and opening links. Exactly two things can be started: one of the
// system's own programs in the program folder (with that folder as working folder),
// and an http, https or mailto link, handed to the desktop's opener or browser on a thread of its
// own (DesktopOpenInBackground), so the caller is not held while it runs; one opener per link.
// Both go through argv, never a shell; anything else is refused.
#pragma once

#include <functional>

#include "platform/base/Types.h"

#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#endif

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Above 32 on success, else an SE_ERR_ code: SE_ERR_FNF for a missing own program,
// SE_ERR_NOASSOC for anything that is neither a link nor an own program. The
// parameters of an own program are split at blanks (double quotes group).
PLATFORM_API HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                                     INT show);
inline HINSTANCE ShellExecute(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                              INT show) {
  return ShellExecuteA(window, verb, file, parameters, folder, show);
}
// ShellExecute "open" of an http, https or mailto link that also tells how the desktop took it:
// above 32 when the link went to the desktop's opener, and then `taken` runs once, on the opener's
// thread (or at once, when an opener of the same link has already come out), with true when a
// program took the link; SE_ERR_NOASSOC at once for anything else, and then `taken` never runs.
// One opener runs for a link at a time: asking again while one runs joins it.
PLATFORM_API HINSTANCE ShellOpenLink(LPCSTR link, std::function<void(bool taken)> taken);
// The first word of the command line must name an own program; above 31 on success.
PLATFORM_API UINT WinExec(LPCSTR commandLine, UINT show);
