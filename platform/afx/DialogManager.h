// Dialog boxes built from templates: creation, the modal loop, keyboard navigation and items.
#pragma once

#include "platform/afx/ResourceScript.h"
#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

#define WC_DIALOG "#32770"
#ifndef DWLP_DLGPROC
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#endif
#define DLGWINDOWEXTRA 24
#ifndef DM_GETDEFID
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#endif
#ifndef WM_NEXTDLGCTL
#define WM_NEXTDLGCTL 0x0028
#endif

// Creates the dialog of `name` found in `module` (its resources); the window stays hidden unless
// its template says WS_VISIBLE. Controls whose class is not registered are left out.
PLATFORM_API HWND CreateDialogParamA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
PLATFORM_API HWND CreateDialogIndirectParamA(HINSTANCE module, const DialogTemplate* dialog, HWND owner,
                                             DLGPROC proc, LPARAM init);
// Runs a modal dialog; -1 when it cannot be made. The owner is disabled while it runs.
PLATFORM_API INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
PLATFORM_API INT_PTR DialogBoxIndirectParamA(HINSTANCE module, const DialogTemplate* dialog, HWND owner,
                                             DLGPROC proc, LPARAM init);
// Runs the modal loop of an already created dialog until EndDialog; used by the class library.
// `filter` (when given) replaces IsDialogMessage: TRUE when it took the message.
using ModalMessageFilter = BOOL (*)(MSG* msg, HWND dialog);
PLATFORM_API INT_PTR PlatformRunModalDialog(HWND dialog, HWND owner, ModalMessageFilter filter = nullptr);
PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
PLATFORM_API LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define DefDlgProc DefDlgProcA

// Tab, arrows within a group, Enter and Escape for the dialog; TRUE when the message was handled (it then is
// dispatched). In a page (a child dialog with DS_CONTROL or WS_EX_CONTROLPARENT) Tab walks the dialog that
// holds the page, its other controls included.
PLATFORM_API BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
#define IsDialogMessage IsDialogMessageA
// The tab stops run in child order; a control parent's controls stand in its place, and the pages a
// control holds (a tab control's) follow it.
PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) enabled, visible item of the control's group, wrapping within it.
PLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
PLATFORM_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
// Base units of the system font, which lays out dialogs without a font of their own: low word width,
// high word height.
PLATFORM_API LONG GetDialogBaseUnits();

PLATFORM_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
PLATFORM_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Accepts surrounding spaces and, when signed, a leading '-'; *translated is FALSE for anything else
// or a value out of range.
PLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
PLATFORM_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA

// Pixels of dialog units for a font (average character width, height), as dialogs convert them:
// rounded to the nearest pixel, halves away from zero, as the system's MulDiv does.
struct DialogUnits {
  int baseX = 0;
  int baseY = 0;
  int ToX(int units) const { return Scale(units, baseX, 4); }
  int ToY(int units) const { return Scale(units, baseY, 8); }
  static int Scale(int units, int base, int per) {
    const long long p = static_cast<long long>(units) * base;
    return static_cast<int>((p >= 0 ? p + per / 2 : p - per / 2) / per);
  }
};
PLATFORM_API DialogUnits DialogUnitsOfFont(HFONT font);
