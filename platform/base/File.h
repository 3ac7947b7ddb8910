// The class library's binary file. Failures are returned (FALSE, 0 or -1), never thrown.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Object.h"
#include "platform/base/Types.h"

class CFileException;

class PLATFORM_API CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(LPCSTR path, UINT flags);  // check m_hFile == hFileNull for failure
  ~CFile() override;

  virtual BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr);
  virtual void Close();
  void Abort() { Close(); }
  // Bytes read; 0 at the end or on failure.
  virtual UINT Read(void* buffer, UINT count);
  // FALSE when not every byte was written.
  virtual BOOL Write(const void* buffer, UINT count);
  // The new position, or -1 (as ULONGLONG) on failure.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual BOOL SetLength(ULONGLONG length);
  virtual void Flush();
  CString GetFilePath() const { return path_; }
  CString GetFileName() const;

  static BOOL Remove(LPCSTR path);
  static BOOL Rename(LPCSTR from, LPCSTR to);

  static const HANDLE hFileNull;
  HANDLE m_hFile = nullptr;

 private:
  CString path_;
};
