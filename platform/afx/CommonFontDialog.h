// The font dialog: a face, a size in points, the effects and a text colour.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/GdiTypes.h"

#define CF_SCREENFONTS 0x00000001
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100

// Control ids of the dialog, so tests and hooks can reach them.
#define IDC_FONTDLG_FACE 1136
#define IDC_FONTDLG_SIZE 1138
#define IDC_FONTDLG_BOLD 1040
#define IDC_FONTDLG_ITALIC 1041
#define IDC_FONTDLG_UNDERLINE 1042
#define IDC_FONTDLG_STRIKEOUT 1043
#define IDC_FONTDLG_COLOUR 1139

struct CHOOSEFONTA {
  DWORD lStructSize = sizeof(CHOOSEFONTA);
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  LOGFONTA* lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT, out on OK
  INT iPointSize = 0;              // out: tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;          // in and out with CF_EFFECTS
};
using CHOOSEFONT = CHOOSEFONTA;

// TRUE when the user chose OK; the font and colour are then written back. The dialog's title is
// "字体".
PLATFORM_API BOOL ChooseFontA(CHOOSEFONTA* choice);
#define ChooseFont ChooseFontA
