// Regions: sets of pixels kept as disjoint rectangles banded by y, then x.
#pragma once

#include <vector>

#include "platform/base/Types.h"

using HGDIOBJ = void*;

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define ALTERNATE 1
#define WINDING 2

#define RDH_RECTANGLES 1

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
using LPRGNDATA = RGNDATA*;
struct XFORM {
  FLOAT eM11, eM12, eM21, eM22, eDx, eDy;
};

PLATFORM_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
PLATFORM_API HRGN CreateRectRgnIndirect(const RECT* rc);
PLATFORM_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
PLATFORM_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
PLATFORM_API HRGN CreateEllipticRgnIndirect(const RECT* rc);
PLATFORM_API HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
PLATFORM_API HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polygons, int fillMode);
PLATFORM_API HRGN ExtCreateRegion(const XFORM* xform, DWORD bytes, const RGNDATA* data);
// Bytes needed when data is null or bytes too small; else fills data and returns the bytes written.
PLATFORM_API DWORD GetRegionData(HRGN rgn, DWORD bytes, LPRGNDATA data);
PLATFORM_API int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
PLATFORM_API int OffsetRgn(HRGN rgn, int dx, int dy);
PLATFORM_API int GetRgnBox(HRGN rgn, LPRECT rc);
PLATFORM_API BOOL PtInRegion(HRGN rgn, int x, int y);
PLATFORM_API BOOL RectInRegion(HRGN rgn, const RECT* rc);
PLATFORM_API BOOL EqualRgn(HRGN a, HRGN b);
PLATFORM_API BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// Frees any GDI object (pen, brush, font, bitmap, region, palette); stock objects stay.
PLATFORM_API BOOL DeleteObject(HGDIOBJ obj);

// The region as disjoint rectangles, banded top to bottom, left to right within a band.
PLATFORM_API std::vector<RECT> GdiRegionRects(HRGN rgn);
// CreatePolyPolygonRgn's region cut to `window`, built over the window's rows alone: polygons that reach
// far beyond the pixels a caller can use cost what their part inside those pixels costs.
PLATFORM_API HRGN GdiCreatePolyPolygonRgnIn(const POINT* pts, const INT* counts, int polygons, int fillMode,
                                            const RECT& window);
