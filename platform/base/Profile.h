// Initialisation files: "[section]" headers and "key=value" lines, in program text.
// Sections and keys match without regard to ASCII case; names and values are
// trimmed of blanks; a value in matching quotes loses them. A file name without a
// folder lives in the program folder. Writes replace the file whole, so readers never
// see half a file, and are serialised within the process.
#pragma once

#include "platform/base/Types.h"

// A null section lists the section names, a null key the section's keys, each
// terminated, with one more terminator at the end. A missing value gives the default
// (trailing blanks removed). The result is the number of bytes copied without the
// terminator; a value that does not fit is cut and ends in a terminator.
PLATFORM_API DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                            DWORD size, LPCSTR file);
// A missing or empty value gives the default; otherwise the leading decimal (or 0x hex) number, signed.
PLATFORM_API UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// A null value deletes the key, a null key the whole section. The file is made by the first write.
PLATFORM_API BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// TRUE when something stands under the file's name that cannot be read as a file: one this user may
// not read, a link to nothing, a folder, a FIFO, a device. Reads take it for a file that says
// nothing, and no write ever replaces it (writes fail with ERROR_ACCESS_DENIED): only a name under
// which nothing stands is a missing file.
PLATFORM_API BOOL ProfileFileUnreadable(LPCSTR file);

inline DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                     DWORD size, LPCSTR file) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, file);
}
inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  return GetPrivateProfileIntA(section, key, defaultValue, file);
}
inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  return WritePrivateProfileStringA(section, key, value, file);
}
