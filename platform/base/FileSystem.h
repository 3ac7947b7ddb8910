// Files and folders by name. Names are program text (GB18030) with "\" or "/".
#pragma once

#include "platform/base/Types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u

PLATFORM_API BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
PLATFORM_API BOOL RemoveDirectoryA(LPCSTR path);
PLATFORM_API BOOL DeleteFileA(LPCSTR path);
// Fails when the target exists; a file may move to another file system.
PLATFORM_API BOOL MoveFileA(LPCSTR from, LPCSTR to);
PLATFORM_API BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
PLATFORM_API BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// Read-only is the absence of write permission; hidden is a leading ".".
PLATFORM_API DWORD GetFileAttributesA(LPCSTR path);
PLATFORM_API BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);
// Both return the length without terminator, or the size needed (with it) when the buffer is short.
PLATFORM_API DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
PLATFORM_API BOOL SetCurrentDirectoryA(LPCSTR path);
// The temporary folder with a trailing "/".
PLATFORM_API DWORD GetTempPathA(DWORD size, LPSTR buffer);
// A free name in the temporary folder (or in folder when there is none); release with free().
PLATFORM_API char* _tempnam(const char* folder, const char* prefix);

inline BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security) {
  return CreateDirectoryA(path, security);
}
inline BOOL RemoveDirectory(LPCSTR path) {
  return RemoveDirectoryA(path);
}
inline BOOL DeleteFile(LPCSTR path) {
  return DeleteFileA(path);
}
inline BOOL MoveFile(LPCSTR from, LPCSTR to) {
  return MoveFileA(from, to);
}
inline BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
  return MoveFileExA(from, to, flags);
}
inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  return CopyFileA(from, to, failIfExists);
}
inline DWORD GetFileAttributes(LPCSTR path) {
  return GetFileAttributesA(path);
}
inline BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
  return SetFileAttributesA(path, attributes);
}
inline DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  return GetCurrentDirectoryA(size, buffer);
}
inline BOOL SetCurrentDirectory(LPCSTR path) {
  return SetCurrentDirectoryA(path);
}
inline DWORD GetTempPath(DWORD size, LPSTR buffer) {
  return GetTempPathA(size, buffer);
}
