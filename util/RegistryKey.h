// One open key of the registry, closed with the object.
#pragma once

#include "platform/base/Base.h"

class CRegistryKey : public CObject {
 public:
  explicit CRegistryKey(HKEY root);
  ~CRegistryKey() override;

  // Creates (volatile) or opens a sub-key of the stored key; on success it becomes the stored key.
  BOOL Create(LPCSTR subKey);
  BOOL Open(LPCSTR subKey);
  CRegistryKey& Close();

  BOOL DeleteValue(LPCSTR name);
  static BOOL DeleteValue(HKEY key, LPCSTR name);
  BOOL WriteDword(LPCSTR name, int value);
  BOOL WriteDword(LPCSTR name, DWORD value);
  BOOL WriteString(LPCSTR name, LPCSTR text);
  BOOL ReadDword(LPCSTR name, int& value);
  BOOL ReadDword(LPCSTR name, DWORD& value);
  // Values of up to 200 bytes.
  BOOL ReadString(LPCSTR name, CString& text);
  BOOL RestoreKey(LPCSTR file);
  BOOL SaveKey(LPCSTR file);

  HKEY GetKey() const { return key_; }

 private:
  void Replace(HKEY key);
  HKEY key_;
};
