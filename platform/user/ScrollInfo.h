// Scroll bar state shared by a window's own bars (SB_HORZ, SB_VERT) and the scroll bar control (SB_CTL).
#pragma once

#include "platform/user/UserStructs.h"

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// A window bar is shown while its style bit (WS_HSCROLL, WS_VSCROLL) is set. Setting a range or page
// shows it when the range needs scrolling and hides it otherwise, unless SIF_DISABLENOSCROLL keeps it
// shown and disabled. SB_CTL goes to a scroll bar control.
PLATFORM_API int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
PLATFORM_API BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
PLATFORM_API int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
PLATFORM_API int GetScrollPos(HWND hwnd, int bar);
PLATFORM_API BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
PLATFORM_API BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
PLATFORM_API BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
PLATFORM_API BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
// A thumb position arrives in 16 bits of a scroll message; the bar's tracking position holds all of it.
PLATFORM_API int ScrollThumbPosition(HWND hwnd, int bar, UINT low16);
// Where a scroll code moves `current`: by a `line` or a `page`, to `thumb`, to 0 or to `last`. False
// for codes that move nothing (SB_ENDSCROLL).
PLATFORM_API bool ScrollCodeTarget(UINT code, int current, int line, int page, int thumb, int last, int* to);

namespace user {

// One bar's values. The position stays within [min, max - max(page - 1, 0)].
struct ScrollBarState {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabled = ESB_ENABLE_BOTH;
};

int ScrollMaxPos(const ScrollBarState& b);
bool ScrollNeeded(const ScrollBarState& b);
void ApplyScrollInfo(ScrollBarState& b, const SCROLLINFO* si);
void FillScrollInfo(const ScrollBarState& b, SCROLLINFO* si);

// Switches a window's bars off altogether (no room, no painting, no input) or back on; the flat
// scroll bars of the common controls use it.
PLATFORM_API void SetWindowScrollBarsOff(HWND hwnd, int bar, bool off);

}  // namespace user
