// Shared objects loaded at run time. A library name "Name.dll" means
// <program folder>/libName.so; only the file name part of a name is used, so a name
// can never load from elsewhere. The system's own libraries (USER32.DLL ...) are
// pseudo modules whose procedures the layer's modules register.
#pragma once

#include <string>

#include "platform/base/Types.h"

using FARPROC = void (*)();  // callers cast to the real type

PLATFORM_API HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name) {
  return LoadLibraryA(name);
}
inline HINSTANCE AfxLoadLibrary(LPCSTR name) {
  return LoadLibraryA(name);
}
PLATFORM_API BOOL FreeLibrary(HMODULE module);
inline BOOL AfxFreeLibrary(HINSTANCE module) {
  return FreeLibrary(module);
}
PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// An already loaded module, or the program itself for a null name.
PLATFORM_API HMODULE GetModuleHandleA(LPCSTR name);
inline HMODULE GetModuleHandle(LPCSTR name) {
  return GetModuleHandleA(name);
}
// Full path (program text, "/" separators) of the program (null module) or a loaded library.
PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  return GetModuleFileNameA(module, buffer, size);
}

// The UTF-8 path a library name maps to, or empty text for a name that maps to nothing.
PLATFORM_API std::string LibraryPathFor(const char* name);
// Makes GetProcAddress(GetModuleHandle(module), name) answer proc, for a system library name.
PLATFORM_API void RegisterSystemProcedure(const char* module, const char* name, FARPROC proc);
