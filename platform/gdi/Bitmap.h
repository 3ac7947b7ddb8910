// Bitmaps: device-dependent (32-bit, or 1-bit monochrome) and DIB sections of 1 to 32 bits.
#pragma once

#include "platform/gdi/GdiTypes.h"

PLATFORM_API HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h);
PLATFORM_API HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits);
PLATFORM_API HBITMAP CreateBitmapIndirect(const BITMAP* bm);
PLATFORM_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section,
                                      DWORD offset);
PLATFORM_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits,
                                    const BITMAPINFO* bmi, UINT usage);
#define CBM_INIT 0x04
PLATFORM_API int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage);
PLATFORM_API int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
                           UINT usage);
PLATFORM_API LONG GetBitmapBits(HBITMAP bmp, LONG bytes, LPVOID bits);
PLATFORM_API LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits);
PLATFORM_API BOOL GetBitmapDimensionEx(HBITMAP bmp, LPSIZE size);
PLATFORM_API BOOL GdiFlush();
// Colour table of the DIB section selected into a memory DC (8 bits or fewer).
PLATFORM_API UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
PLATFORM_API UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
