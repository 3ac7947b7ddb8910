// Many reads and writes of one initialisation file (see Profile.h) at the cost of one reading
// and one writing.
#pragma once

#include <memory>

#include "platform/base/Types.h"

// Reads and writes behave as the profile calls on the file as it was read, and Commit writes the
// changes back in one replacement of the file, made on the file as it then stands (so what
// another writer put there meanwhile stays). Nothing reaches the disk before Commit; the file on
// disk is always whole.
class PLATFORM_API ProfileEdit {
 public:
  explicit ProfileEdit(LPCSTR file);
  ~ProfileEdit();
  ProfileEdit(const ProfileEdit&) = delete;
  ProfileEdit& operator=(const ProfileEdit&) = delete;

  // As GetPrivateProfileStringA with a section and a key; GetInt as GetPrivateProfileIntA.
  DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) const;
  UINT GetInt(LPCSTR section, LPCSTR key, INT defaultValue) const;
  void WriteString(LPCSTR section, LPCSTR key, LPCSTR value);
  // TRUE when there was nothing to write or the file was replaced.
  BOOL Commit();

 private:
  struct Write;
  struct State;
  std::unique_ptr<State> state_;
};
