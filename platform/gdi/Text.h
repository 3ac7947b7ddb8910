// Fonts and text output. Texts are program text (GB18030); a double-byte character is
// never split by ellipsis or line breaking.
#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"

PLATFORM_API HFONT CreateFontIndirect(const LOGFONT* lf);
PLATFORM_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                              DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                              DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// pointSize in tenths of a point, at 96 pixels per inch.
PLATFORM_API HFONT CreatePointFont(int pointSize, LPCSTR face, HDC dc);
PLATFORM_API HFONT CreatePointFontIndirect(const LOGFONT* lf, HDC dc);
#define CreateFontIndirectA CreateFontIndirect
#define CreateFontA CreateFont
PLATFORM_API BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm);
PLATFORM_API int GetTextFace(HDC dc, int size, LPSTR face);
PLATFORM_API BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int len, LPSIZE size);
#define GetTextExtentPoint GetTextExtentPoint32
#define GetTextExtentPoint32A GetTextExtentPoint32
PLATFORM_API BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int len, int maxExtent, LPINT fit, LPINT dx,
                                       LPSIZE size);
PLATFORM_API BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int len);
#define TextOutA TextOut
// dx, when given, holds an advance for each byte of the text: each character is drawn where the
// advances before it put it (a double-byte character moves on by both its bytes' advances). With
// ETO_GLYPH_INDEX the text is `len` 16-bit glyph indices of the selected font, dx one a glyph.
PLATFORM_API BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT len,
                             const INT* dx);
#define ExtTextOutA ExtTextOut
// Glyph indices of the selected font for the characters of a text, one a character; a character
// the font lacks gets 0xFFFF with GGI_MARK_NONEXISTING_GLYPHS, else 0. Returns the count or GDI_ERROR.
PLATFORM_API DWORD GetGlyphIndices(HDC dc, LPCSTR text, int len, LPWORD indices, DWORD flags);
#define GetGlyphIndicesA GetGlyphIndices
// The extent of glyph indices set with the font's own advances.
PLATFORM_API BOOL GetTextExtentPointI(HDC dc, const WORD* indices, int count, LPSIZE size);
PLATFORM_API int DrawText(HDC dc, LPCSTR text, int len, LPRECT rc, UINT format);
#define DrawTextA DrawText
PLATFORM_API DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int len, int tabs, const INT* tabStops);

// The installed font family a face name is drawn with.
PLATFORM_API std::string GdiMappedFontFamily(LPCSTR face);
