// Device contexts: memory DCs, saved states, origins, clipping, attributes.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

PLATFORM_API HDC CreateCompatibleDC(HDC dc);
// A DC of the display ("DISPLAY"): it answers like the screen and draws nowhere visible.
PLATFORM_API HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
PLATFORM_API HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
#define CreateDCA CreateDC
#define CreateICA CreateIC
PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
PLATFORM_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);
PLATFORM_API DWORD GetObjectType(HGDIOBJ obj);
PLATFORM_API int SaveDC(HDC dc);
PLATFORM_API BOOL RestoreDC(HDC dc, int level);

PLATFORM_API BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATFORM_API BOOL GetWindowOrgEx(HDC dc, LPPOINT pt);
PLATFORM_API BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
PLATFORM_API BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATFORM_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
PLATFORM_API BOOL GetViewportOrgEx(HDC dc, LPPOINT pt);
PLATFORM_API int SetMapMode(HDC dc, int mode);
PLATFORM_API int GetMapMode(HDC dc);
PLATFORM_API BOOL LPtoDP(HDC dc, LPPOINT pts, int n);
PLATFORM_API BOOL DPtoLP(HDC dc, LPPOINT pts, int n);

// Clip regions are in device coordinates; a window DC stays inside its visible region.
PLATFORM_API int SelectClipRgn(HDC dc, HRGN rgn);
PLATFORM_API int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
PLATFORM_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API int OffsetClipRgn(HDC dc, int dx, int dy);
PLATFORM_API int GetClipBox(HDC dc, LPRECT rc);
PLATFORM_API int GetClipRgn(HDC dc, HRGN rgn);
PLATFORM_API BOOL PtVisible(HDC dc, int x, int y);
PLATFORM_API BOOL RectVisible(HDC dc, const RECT* rc);

PLATFORM_API int GetDeviceCaps(HDC dc, int index);

PLATFORM_API int SetROP2(HDC dc, int rop2);
PLATFORM_API int GetROP2(HDC dc);
PLATFORM_API int SetBkMode(HDC dc, int mode);
PLATFORM_API int GetBkMode(HDC dc);
PLATFORM_API int SetStretchBltMode(HDC dc, int mode);
PLATFORM_API int GetStretchBltMode(HDC dc);
PLATFORM_API int SetPolyFillMode(HDC dc, int mode);
PLATFORM_API int GetPolyFillMode(HDC dc);
PLATFORM_API UINT SetTextAlign(HDC dc, UINT align);
PLATFORM_API UINT GetTextAlign(HDC dc);
PLATFORM_API int SetTextCharacterExtra(HDC dc, int extra);
PLATFORM_API int GetTextCharacterExtra(HDC dc);
PLATFORM_API COLORREF SetBkColor(HDC dc, COLORREF c);
PLATFORM_API COLORREF GetBkColor(HDC dc);
PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF c);
PLATFORM_API COLORREF GetTextColor(HDC dc);
PLATFORM_API COLORREF SetDCBrushColor(HDC dc, COLORREF c);
PLATFORM_API COLORREF GetDCBrushColor(HDC dc);
PLATFORM_API COLORREF SetDCPenColor(HDC dc, COLORREF c);
PLATFORM_API COLORREF GetDCPenColor(HDC dc);
PLATFORM_API BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATFORM_API BOOL GetBrushOrgEx(HDC dc, LPPOINT pt);
PLATFORM_API BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
PLATFORM_API BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt);
