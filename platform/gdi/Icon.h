// Icons, drawing states and image lists.
#pragma once

#include "platform/gdi/GdiTypes.h"

// It needs a colour or a mask bitmap; without a colour bitmap the mask holds an AND half above an
// XOR half, twice the icon's height. It returns null when either no bitmap is found or the image
// comes out empty.
PLATFORM_API HICON CreateIconIndirect(PICONINFO info);
// The bitmaps returned are new copies that the caller deletes.
PLATFORM_API BOOL GetIconInfo(HICON icon, PICONINFO info);
// A shared icon (see GdiMarkIconShared) stays alive: destroying it does nothing.
PLATFORM_API BOOL DestroyIcon(HICON icon);
// Marks an icon that many callers hold without owning it, as LoadIcon hands out.
PLATFORM_API void GdiMarkIconShared(HICON icon);
// The copy keeps the icon flag and hotspot but is never shared, so the caller destroys it.
PLATFORM_API HICON CopyIcon(HICON icon);
PLATFORM_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// step and flicker are ignored; cx or cy of 0 keeps the icon's own size.
PLATFORM_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
// For icons and cursors the result is scaled to the sides given; bitmaps become 32-bit, except
// monochrome device bitmaps, which stay 1-bit. LR_COPYDELETEORG frees the original, and any other
// type gives null.
PLATFORM_API HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);
// The low four bits of flags give the item kind; sizes of 0 or less take the item's own size.
// DSS_MONO paints the item's dark pixels with the brush, and DSS_DISABLED draws them embossed.
PLATFORM_API BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx,
                            int cy, UINT flags);
#define DrawStateA DrawState

// Image lists.
#define ILC_MASK 0x00000001u
#define ILC_COLOR 0x00000000u
#define ILC_COLORDDB 0x000000FEu
#define ILC_COLOR4 0x00000004u
#define ILC_COLOR8 0x00000008u
#define ILC_COLOR16 0x00000010u
#define ILC_COLOR24 0x00000018u
#define ILC_COLOR32 0x00000020u
#define ILD_NORMAL 0x00000000u
#define ILD_TRANSPARENT 0x00000001u
#define ILD_MASK 0x00000010u
#define ILD_IMAGE 0x00000020u
#define ILD_BLEND25 0x00000002u
#define ILD_BLEND50 0x00000004u
// These are aliases: focus shares the 25% blend bit, while selected and blend share the 50% bit.
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define CLR_HILIGHT CLR_DEFAULT

PLATFORM_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
PLATFORM_API BOOL ImageList_Destroy(HIMAGELIST list);
PLATFORM_API int ImageList_GetImageCount(HIMAGELIST list);
PLATFORM_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
PLATFORM_API int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
PLATFORM_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
PLATFORM_API int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// An index of -1 appends instead of replacing.
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
PLATFORM_API BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
PLATFORM_API BOOL ImageList_Remove(HIMAGELIST list, int index);
// An index of -1 removes every image.
#define ImageList_RemoveAll(list) ImageList_Remove(list, -1)
PLATFORM_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
PLATFORM_API BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                                   COLORREF fg, UINT style);
PLATFORM_API HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
PLATFORM_API COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF bk);
PLATFORM_API COLORREF ImageList_GetBkColor(HIMAGELIST list);
