#include "platform/base/File.h"

#include "platform/base/FileHandle.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"

const HANDLE CFile::hFileNull = nullptr;

CFile::CFile(LPCSTR path, UINT flags) {
  Open(path, flags);
}

CFile::~CFile() {
  Close();
}

BOOL CFile::Open(LPCSTR path, UINT flags, CFileException* /*error*/) {
  Close();
  if (path == nullptr || *path == '\0') return FALSE;
  const UINT mode = flags & 0x3;
  const DWORD access = mode == modeWrite       ? GENERIC_WRITE
                       : mode == modeReadWrite ? GENERIC_READ | GENERIC_WRITE
                                               : GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if ((flags & modeCreate) != 0) disposition = (flags & modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
  HANDLE h = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  m_hFile = h;
  path_ = path;
  return TRUE;
}

void CFile::Close() {
  if (m_hFile != hFileNull) ::CloseHandle(m_hFile);
  m_hFile = hFileNull;
  path_.Empty();
}

UINT CFile::Read(void* buffer, UINT count) {
  DWORD read = 0;
  if (m_hFile == hFileNull || !ReadFile(m_hFile, buffer, count, &read, nullptr)) return 0;
  return read;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  DWORD written = 0;
  if (m_hFile == hFileNull) return FALSE;
  return WriteFile(m_hFile, buffer, count, &written, nullptr) && written == count;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  LARGE_INTEGER distance{offset};
  LARGE_INTEGER position{0};
  if (m_hFile == hFileNull || !SetFilePointerEx(m_hFile, distance, &position, from)) {
    return static_cast<ULONGLONG>(-1);
  }
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER position{0};
  if (m_hFile == hFileNull || !SetFilePointerEx(m_hFile, LARGE_INTEGER{0}, &position, FILE_CURRENT)) return 0;
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
  if (m_hFile == hFileNull) return 0;
  DWORD high = 0;
  const DWORD low = GetFileSize(m_hFile, &high);
  if (low == INVALID_FILE_SIZE && high == 0) return 0;
  return (static_cast<ULONGLONG>(high) << 32) | low;
}

BOOL CFile::SetLength(ULONGLONG length) {
  if (m_hFile == hFileNull) return FALSE;
  const ULONGLONG at = GetPosition();
  if (Seek(static_cast<LONGLONG>(length), begin) != length || !SetEndOfFile(m_hFile)) return FALSE;
  if (at < length) Seek(static_cast<LONGLONG>(at), begin);
  return TRUE;
}

void CFile::Flush() {
  if (m_hFile != hFileNull) FlushFileBuffers(m_hFile);
}

CString CFile::GetFileName() const {
  const int slash = LastSeparator(path_);
  return path_.Mid(slash + 1);
}

BOOL CFile::Remove(LPCSTR path) {
  return DeleteFileA(path);
}

BOOL CFile::Rename(LPCSTR from, LPCSTR to) {
  return MoveFileA(from, to);
}
