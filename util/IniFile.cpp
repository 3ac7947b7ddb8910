#include "util/IniFile.h"

#include <cstdio>

#include "platform/base/Path.h"
#include "platform/base/Profile.h"

std::string CIniFile::PathOf(const char* fileName) { return ProgramFolderGb() + "/" + fileName; }

int CIniFile::GetInt(const char* section, const char* key, const char* fileName) const {
  return static_cast<int>(GetPrivateProfileIntA(section, key, kMissing, PathOf(fileName).c_str()));
}

void CIniFile::GetString(const char* section, const char* key, const char* fileName, char* out) const {
  GetString(section, key, fileName, out, kStringSize);
}

void CIniFile::GetString(const char* section, const char* key, const char* fileName, char* out,
                         int outSize) const {
  GetPrivateProfileStringA(section, key, "", out, static_cast<DWORD>(outSize), PathOf(fileName).c_str());
}

BOOL CIniFile::WriteInt(const char* key, const char* section, const char* fileName, int value) const {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return WritePrivateProfileStringA(section, key, text, PathOf(fileName).c_str());
}

BOOL CIniFile::WriteString(const char* section, const char* key, const char* fileName, const char* value) const {
  WritePrivateProfileStringA(section, key, value, PathOf(fileName).c_str());
  return TRUE;
}
