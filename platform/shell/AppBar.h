// Application desktop toolbars. The desktops of this system have no taskbar that programs can
// ask about: every request reports failure.
#pragma once

#include "platform/base/Types.h"

#define ABM_GETTASKBARPOS 0x00000005u
#define ABE_LEFT 0u
#define ABE_TOP 1u
#define ABE_RIGHT 2u
#define ABE_BOTTOM 3u

struct APPBARDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uCallbackMessage;
  UINT uEdge;
  RECT rc;
  LPARAM lParam;
};
using PAPPBARDATA = APPBARDATA*;

PLATFORM_API UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data);
