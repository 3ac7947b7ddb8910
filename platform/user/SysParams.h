// Fixed system metrics and the classic colour palette, the same on every machine.
#pragma once

#include "platform/user/UserConstants.h"

PLATFORM_API int GetSystemMetrics(int index);
PLATFORM_API DWORD GetSysColor(int index);
// A solid brush of the system colour, made once and shared; callers must not delete it.
PLATFORM_API HBRUSH GetSysColorBrush(int index);
// SPI_GETWORKAREA fills a RECT; other actions (SPI_GETANIMATION ...) are not supported and return
// FALSE.
PLATFORM_API BOOL SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT winIni);
#define SystemParametersInfo SystemParametersInfoA
#define SPI_GETANIMATION 0x0048
#define SPI_SETWORKAREA 0x002F
struct ANIMATIONINFO {
  UINT cbSize;
  int iMinAnimate;
};
PLATFORM_API BOOL MessageBeep(UINT type);
