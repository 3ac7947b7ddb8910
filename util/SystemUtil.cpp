/*
 * Wraps platform calls for registering a component library, classifying the platform version and
 * emptying a folder tree depth first.
 */
#include "util/SystemUtil.h"

namespace {

using ServerEntry = HRESULT (*)();

}  // namespace

BOOL RegisterServerDll(const char* libraryPath, BOOL registerIt) {
  if (libraryPath == nullptr) return FALSE;
  HMODULE library = LoadLibraryA(libraryPath);
  if (library == nullptr) return FALSE;
  const auto entry = reinterpret_cast<ServerEntry>(
      GetProcAddress(library, registerIt ? "DllRegisterServer" : "DllUnregisterServer"));
  // A missing export and any result other than S_OK both give FALSE; the library is freed either
  // way.
  const BOOL ok = entry != nullptr && entry() == S_OK;
  FreeLibrary(library);
  return ok;
}

int WindowsVersionKind() {
  const DWORD version = GetVersion();
  // A clear high bit marks the NT family; otherwise the low byte, the major version, splits the
  // older family.
  if ((version & 0x80000000u) == 0) return HIWORD(version) == 5 ? 2 : 1;
  return LOBYTE(version) < 4 ? 3 : 0;
}

CString SystemFolderPath() {
  return CString("/usr/lib/");
}

void DeleteFolderContents(const char* folder) {
  if (folder == nullptr || *folder == '\0') return;
  CString base(folder);
  // A separator is appended only when the path lacks a trailing one.
  if (LastSeparator(base) != base.GetLength() - 1) base += "/";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(base + "*.*", &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const CString name(data.cFileName);
    if (name == "." || name == "..") continue;
    const CString path = base + name;
    const bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A reparse point is deleted as an entry, not descended into. A real sub-folder is emptied
    // first, so RemoveDirectoryA finds it empty.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !isLink) {
      DeleteFolderContents(path);
      RemoveDirectoryA(path);
    } else {
      DeleteFileA(path);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}
