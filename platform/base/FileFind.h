// Finding files by a pattern with the wildcards * and ?, matched without regard to
// ASCII case like the platform. "*.*" matches every name; "." and ".." are listed.
// A symbolic link is marked FILE_ATTRIBUTE_REPARSE_POINT (and, to a folder, DIRECTORY).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Object.h"
#include "platform/base/Types.h"

#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAA*;

PLATFORM_API HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
PLATFORM_API BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
PLATFORM_API BOOL FindClose(HANDLE find);
inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
  return FindFirstFileA(pattern, data);
}
inline BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data) {
  return FindNextFileA(find, data);
}

// Whether name matches the pattern (program text; * and ?; ASCII case ignored).
PLATFORM_API bool WildcardMatch(const char* pattern, const char* name);

class PLATFORM_API CFileFind : public CObject {
 public:
  CFileFind();
  ~CFileFind() override;

  // Starts a search ("*.*" in the current folder by default); TRUE when anything matched.
  virtual BOOL FindFile(LPCSTR pattern = nullptr, DWORD unused = 0);
  // Steps to the next match; FALSE when the match it stepped to is the last one.
  virtual BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetRoot() const;
  ULONGLONG GetLength() const;
  BOOL GetLastWriteTime(FILETIME* time) const;
  BOOL MatchesMask(DWORD mask) const;
  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
  BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
  BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }

 private:
  struct State;
  State* state_;
};
