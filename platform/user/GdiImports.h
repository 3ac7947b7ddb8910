// The drawing calls the window manager makes (not a public header).
#pragma once

#include "platform/gdi/Gdi.h"

PLATFORM_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
