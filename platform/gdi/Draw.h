// Pixels, lines, shapes, fills, edges and gradients with the platform's pixel rules.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"

PLATFORM_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
PLATFORM_API BOOL SetPixelV(HDC dc, int x, int y, COLORREF c);
PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y);
// The end point is not drawn.
PLATFORM_API BOOL LineTo(HDC dc, int x, int y);
PLATFORM_API BOOL Polyline(HDC dc, const POINT* pts, int n);
PLATFORM_API BOOL PolylineTo(HDC dc, const POINT* pts, DWORD n);
PLATFORM_API BOOL Polygon(HDC dc, const POINT* pts, int n);
PLATFORM_API BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polygons);
// PolyPolygon of polygons that each keep their points in a block of their own: nothing is gathered.
PLATFORM_API BOOL GdiPolyPolygonParts(HDC dc, const POINT* const* parts, const INT* counts, int polygons);
// Right and bottom are exclusive; the pen is drawn inside the rectangle.
PLATFORM_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h);
PLATFORM_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API int FillRect(HDC dc, const RECT* rc, HBRUSH brush);
PLATFORM_API int FrameRect(HDC dc, const RECT* rc, HBRUSH brush);
PLATFORM_API BOOL InvertRect(HDC dc, const RECT* rc);
PLATFORM_API BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
PLATFORM_API BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);
PLATFORM_API BOOL PaintRgn(HDC dc, HRGN rgn);
PLATFORM_API BOOL InvertRgn(HDC dc, HRGN rgn);
PLATFORM_API BOOL DrawEdge(HDC dc, LPRECT rc, UINT edge, UINT flags);
PLATFORM_API BOOL DrawFocusRect(HDC dc, const RECT* rc);
PLATFORM_API BOOL FloodFill(HDC dc, int x, int y, COLORREF border);
PLATFORM_API BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
PLATFORM_API BOOL GradientFill(HDC dc, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nm, ULONG mode);
