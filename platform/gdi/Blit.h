// Block transfers with ternary raster operations, stretching, colour keys and alpha.
#pragma once

#include "platform/gdi/GdiTypes.h"

// Monochrome sources draw 0 in the text colour and 1 in the background colour; a colour
// source becomes 1 (white) where it equals the source DC's background colour, else 0.
PLATFORM_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
PLATFORM_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
PLATFORM_API BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
PLATFORM_API BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                                 UINT transparent);
PLATFORM_API BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                             BLENDFUNCTION blend);
PLATFORM_API BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, HBITMAP mask, int mx,
                          int my, DWORD rop);
// Source coordinates count from the DIB's first stored row (the bottom row of a bottom-up DIB).
PLATFORM_API int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan,
                                   UINT scans, const void* bits, const BITMAPINFO* bmi, UINT usage);
PLATFORM_API int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                               const BITMAPINFO* bmi, UINT usage, DWORD rop);
