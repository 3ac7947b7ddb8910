// Pens, brushes, palettes, stock objects and GetObject.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"

PLATFORM_API HGDIOBJ GetStockObject(int index);
PLATFORM_API HPEN CreatePen(int style, int width, COLORREF color);
PLATFORM_API HPEN CreatePenIndirect(const LOGPEN* lp);
PLATFORM_API HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles);
PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
PLATFORM_API HBRUSH CreateHatchBrush(int hatch, COLORREF color);
PLATFORM_API HBRUSH CreatePatternBrush(HBITMAP bmp);
PLATFORM_API HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
PLATFORM_API HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
PLATFORM_API HPALETTE CreatePalette(const LOGPALETTE* lp);
PLATFORM_API HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background);
PLATFORM_API UINT RealizePalette(HDC dc);
PLATFORM_API UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
PLATFORM_API COLORREF GetNearestColor(HDC dc, COLORREF color);
// Fills the object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP/DIBSECTION, WORD count of
// palette entries); with a null buffer returns the size needed.
PLATFORM_API int GetObject(HGDIOBJ obj, int bytes, LPVOID out);
#define GetObjectA GetObject
