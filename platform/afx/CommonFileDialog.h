// The open and save file dialogs: a modal dialog that lists one folder, filtered by patterns.
// Paths are program text (GB18030) with "/" separators; the file system sees UTF-8.
#pragma once

#include "platform/base/Types.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

#define FNERR_BUFFERTOOSMALL 0x3003

// Control ids of the dialog, so tests and hooks can reach them.
#define IDC_FILEDLG_FOLDER 1137
#define IDC_FILEDLG_UP 1138
#define IDC_FILEDLG_LIST 1120
#define IDC_FILEDLG_NAME 1152
#define IDC_FILEDLG_TYPES 1136

struct OPENFILENAMEA {
  DWORD lStructSize = sizeof(OPENFILENAMEA);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  LPCSTR lpstrFilter = nullptr;  // pairs of "description\0patterns\0", ended by an empty string
  LPSTR lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;  // 1-based; 0 takes the first
  LPSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPSTR lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  LPCSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAMEA = OPENFILENAMEA*;
using LPOPENFILENAME = OPENFILENAMEA*;

// TRUE with the chosen path in lpstrFile (with OFN_ALLOWMULTISELECT and several names: the folder, then
// each name, each ended by a zero, then a second zero); FALSE on cancel or when the buffer is too small.
PLATFORM_API BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
PLATFORM_API BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// FNERR_BUFFERTOOSMALL after a failure for that reason, else 0.
PLATFORM_API DWORD CommDlgExtendedError();
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
