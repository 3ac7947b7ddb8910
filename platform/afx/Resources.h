// Resources registered per module handle, loaded from <program folder>/resources/<module>/<module>.rc.
#pragma once

#include <string>

#include "platform/afx/ModuleState.h"
#include "platform/afx/ResourceScript.h"
#include "platform/base/Types.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserConstants.h"

#ifndef RT_BITMAP
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#endif
#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// Reads the module's resource script and registers it under `module`; a module registered again is
// read again. FALSE (and nothing registered) when the script is missing or malformed.
PLATFORM_API BOOL AfxRegisterModuleResources(HINSTANCE module, const char* moduleName);
// The same, with what went wrong in *error when nothing was registered.
PLATFORM_API BOOL AfxRegisterModuleResources(HINSTANCE module, const char* moduleName, std::string* error);
// The module's resource script (UTF-8 path): <program folder>/resources/<module>/<module>.rc.
PLATFORM_API std::string AfxResourceScriptPath(const char* moduleName);
PLATFORM_API void AfxUnregisterModuleResources(HINSTANCE module);
// The table of a module, or null. The program's own table is read on first use from the
// script named after the executable.
PLATFORM_API const ResourceTable* AfxModuleResources(HINSTANCE module);

// These follow the current module state (AfxGetModuleState).
PLATFORM_API HINSTANCE AfxGetInstanceHandle();
PLATFORM_API HINSTANCE AfxGetResourceHandle();
PLATFORM_API void AfxSetResourceHandle(HINSTANCE module);
// The module holding a resource of that name and type: the current resource module first,
// then the program, then every other registered module; the resource module when none has it.
PLATFORM_API HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

// A handle naming a found resource (for FindResource callers that only test for presence).
// Functions rather than macros for the plain names: classes have members called LoadString ...
PLATFORM_API HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  return FindResourceA(module, name, type);
}
// Copies at most bufferMax - 1 bytes and a terminator; returns the bytes copied, 0 when missing.
PLATFORM_API int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  return LoadStringA(module, id, buffer, bufferMax);
}
PLATFORM_API HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  return LoadBitmapA(module, name);
}
PLATFORM_API HICON LoadIconA(HINSTANCE module, LPCSTR name);
inline HICON LoadIcon(HINSTANCE module, LPCSTR name) {
  return LoadIconA(module, name);
}
// Bitmaps and icons from resources or, with LR_LOADFROMFILE, from a file (program text path).
// Sizes other than 0 are not applied: images keep the size of their file.
PLATFORM_API HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  return LoadImageA(module, name, type, cx, cy, flags);
}
// A new menu bar built from the module's MENU resource (its popups are submenus), or null.
PLATFORM_API HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
  return LoadMenuA(module, name);
}
// A module's own cursor (an image file), or null.
PLATFORM_API HCURSOR AfxLoadModuleCursor(HINSTANCE module, LPCSTR name);

// The template of a dialog, or null.
PLATFORM_API const DialogTemplate* AfxFindDialogTemplate(HINSTANCE module, LPCSTR name);
