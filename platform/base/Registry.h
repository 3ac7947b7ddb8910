// A registry kept in one file per user ($ORVANE_REGISTRY_FILE, else
// $XDG_CONFIG_HOME/orvane/registry.dat or ~/.config/orvane/registry.dat). Key and
// value names match without regard to ASCII case; a key that does not exist does
// not open. A few values the program reads of the platform are answered from this
// system: the installed DirectX version and the user's shell folders (desktop,
// applications menu, templates) and the theme in force. They are seeded in memory and
// never written.
#pragma once

#include <string>

#include "platform/base/Types.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u
#define REG_WHOLE_HIVE_VOLATILE 0x00000001u
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

PLATFORM_API LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
PLATFORM_API LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
PLATFORM_API LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                  REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                  LPDWORD disposition);
PLATFORM_API LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
PLATFORM_API LONG RegCloseKey(HKEY key);
// A null data pointer asks for the size; a short buffer gives ERROR_MORE_DATA and the size.
PLATFORM_API LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                   LPDWORD size);
// The default value of a sub-key, as text.
PLATFORM_API LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, PLONG size);
PLATFORM_API LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                 DWORD size);
PLATFORM_API LONG RegDeleteValueA(HKEY key, LPCSTR name);
// Only a key without sub-keys can be deleted.
PLATFORM_API LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
PLATFORM_API LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved,
                                LPSTR keyClass, LPDWORD classChars, LPFILETIME lastWrite);
PLATFORM_API LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved,
                                LPDWORD type, LPBYTE data, LPDWORD size);
PLATFORM_API LONG RegFlushKey(HKEY key);
// Saves a key and everything below it to a new file; restores such a file into a key.
PLATFORM_API LONG RegSaveKeyA(HKEY key, LPCSTR file, LPSECURITY_ATTRIBUTES security);
PLATFORM_API LONG RegRestoreKeyA(HKEY key, LPCSTR file, DWORD flags);

inline LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyExA(key, subKey, options, access, result);
}
inline LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                           REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  return RegCreateKeyExA(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}
inline LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD size) {
  return RegQueryValueExA(key, name, reserved, type, data, size);
}
inline LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  return RegSetValueExA(key, name, reserved, type, data, size);
}
inline LONG RegDeleteValue(HKEY key, LPCSTR name) {
  return RegDeleteValueA(key, name);
}
inline LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  return RegDeleteKeyA(key, subKey);
}
inline LONG RegSaveKey(HKEY key, LPCSTR file, LPSECURITY_ATTRIBUTES security) {
  return RegSaveKeyA(key, file, security);
}
inline LONG RegRestoreKey(HKEY key, LPCSTR file, DWORD flags) {
  return RegRestoreKeyA(key, file, flags);
}

// Points the registry at another file (UTF-8 path) and reloads it; for tests.
PLATFORM_API void SetRegistryFileUtf8(const std::string& path);
PLATFORM_API std::string RegistryFileUtf8();
// The user's desktop folder (from user-dirs.dirs, else ~/Desktop), UTF-8.
PLATFORM_API std::string UserDesktopFolderUtf8();
