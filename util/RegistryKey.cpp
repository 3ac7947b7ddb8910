/*
 * Holds one registry key handle, which Create and Open replace with a sub-key of itself. The old
 * handle is closed unless it is a predefined root. Values are read and written on whichever key is
 * held, and the destructor closes it.
 */
#include "util/RegistryKey.h"

#include <cstring>

namespace {

constexpr DWORD kStringLimit = 200;

bool IsRoot(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
         key == HKEY_USERS;
}

}  // namespace

CRegistryKey::CRegistryKey(HKEY root) : key_(root) {}

CRegistryKey::~CRegistryKey() {
  Close();
}

// The key opened before is closed here rather than left open for the life of the process.
void CRegistryKey::Replace(HKEY key) {
  // Predefined roots are left open when replaced. The new handle is owned by this object from here
  // on.
  if (key_ != nullptr && !IsRoot(key_)) RegCloseKey(key_);
  key_ = key;
}

BOOL CRegistryKey::Create(LPCSTR subKey) {
  HKEY created = nullptr;
  DWORD disposition = 0;
  // REG_OPTION_VOLATILE keeps the key in memory only, so it does not survive a restart of the
  // system.
  if (RegCreateKeyExA(key_, subKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &created,
                      &disposition) != ERROR_SUCCESS) {
    return FALSE;
  }
  Replace(created);
  return TRUE;
}

BOOL CRegistryKey::Open(LPCSTR subKey) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(key_, subKey, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return FALSE;
  Replace(opened);
  return TRUE;
}

CRegistryKey& CRegistryKey::Close() {
  if (key_ != nullptr) RegCloseKey(key_);
  key_ = nullptr;
  return *this;
}

BOOL CRegistryKey::DeleteValue(LPCSTR name) {
  return DeleteValue(key_, name);
}

BOOL CRegistryKey::DeleteValue(HKEY key, LPCSTR name) {
  return RegDeleteValueA(key, name) == ERROR_SUCCESS;
}

BOOL CRegistryKey::WriteDword(LPCSTR name, int value) {
  return WriteDword(name, static_cast<DWORD>(value));
}

BOOL CRegistryKey::WriteDword(LPCSTR name, DWORD value) {
  return RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

BOOL CRegistryKey::WriteString(LPCSTR name, LPCSTR text) {
  if (text == nullptr) return FALSE;
  // The byte count includes the terminator, as REG_SZ data should.
  const auto size = static_cast<DWORD>(std::strlen(text) + 1);
  return RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

BOOL CRegistryKey::ReadDword(LPCSTR name, DWORD& value) {
  // read starts as the caller's value, and value is assigned only on success, so a failed read
  // leaves the caller's default in place.
  DWORD read = value;
  // size tells the call the buffer holds four bytes; a larger value fails instead of overflowing
  // it.
  DWORD size = sizeof read;
  DWORD type = 0;
  if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size) != ERROR_SUCCESS) {
    return FALSE;
  }
  value = read;
  return TRUE;
}

BOOL CRegistryKey::ReadDword(LPCSTR name, int& value) {
  // The int overload goes through the DWORD one, so it too keeps the caller's value on failure.
  DWORD read = static_cast<DWORD>(value);
  if (!ReadDword(name, read)) return FALSE;
  value = static_cast<int>(read);
  return TRUE;
}

BOOL CRegistryKey::ReadString(LPCSTR name, CString& text) {
  char buffer[kStringLimit] = {};
  // Going in, size is the room in buffer; coming out, it is the bytes stored, which strnlen then
  // bounds.
  DWORD size = kStringLimit;
  DWORD type = 0;
  if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
      ERROR_SUCCESS) {
    return FALSE;
  }
  // A value of exactly 200 bytes may lack its terminator.
  text = CString(buffer, static_cast<int>(strnlen(buffer, size)));
  return TRUE;
}

BOOL CRegistryKey::RestoreKey(LPCSTR file) {
  // REG_WHOLE_HIVE_VOLATILE loads the file's hive into the held key without keeping it past a
  // restart.
  return RegRestoreKeyA(key_, file, REG_WHOLE_HIVE_VOLATILE) == ERROR_SUCCESS;
}

BOOL CRegistryKey::SaveKey(LPCSTR file) {
  return RegSaveKeyA(key_, file, nullptr) == ERROR_SUCCESS;
}
