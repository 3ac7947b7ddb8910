// The help viewer: the help file is handed to the desktop's viewer for its type.
#pragma once

#include "platform/base/Types.h"

#define HH_DISPLAY_TOPIC 0x0000u
#define HH_DISPLAY_TOC 0x0001u
#define HH_CLOSE_ALL 0x0012u

// Opens an existing help file, given by absolute path (program text), with the desktop for
// HH_DISPLAY_TOPIC and HH_DISPLAY_TOC; a "::" topic suffix is ignored. No help window
// belongs to the caller, so the result is always null.
PLATFORM_API HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
#define HtmlHelp HtmlHelpA

// Hands one argument (UTF-8) to the desktop's opener or browser (DesktopOpen); false when no
// program took it.
PLATFORM_API bool ShellOpenWithDesktop(const char* argumentUtf8);
