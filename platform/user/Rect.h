// Rectangle helpers with the platform's rules (right and bottom edges are exclusive).
#pragma once

#include "platform/base/Types.h"

PLATFORM_API BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
PLATFORM_API BOOL SetRectEmpty(LPRECT r);
PLATFORM_API BOOL CopyRect(LPRECT dst, const RECT* src);
PLATFORM_API BOOL InflateRect(LPRECT r, int dx, int dy);
PLATFORM_API BOOL OffsetRect(LPRECT r, int dx, int dy);
PLATFORM_API BOOL IsRectEmpty(const RECT* r);
PLATFORM_API BOOL PtInRect(const RECT* r, POINT p);
PLATFORM_API BOOL EqualRect(const RECT* a, const RECT* b);
// Empty result (and FALSE) when the rectangles do not overlap.
PLATFORM_API BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
PLATFORM_API BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
PLATFORM_API BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
