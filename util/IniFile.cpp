/*
 * Wraps the platform's private profile calls, resolving each file name against the program folder.
 * Every write passes through Reported, which hands the last error to a process-wide callback. The
 * callback is held atomically, so it can be set while writes run elsewhere.
 */
#include "util/IniFile.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"

namespace {
std::atomic<CIniFile::WriteFailureReport> g_report{nullptr};
}  // namespace

std::string CIniFile::PathOf(const char* fileName) { return ProgramFolderGb() + "/" + fileName; }

void CIniFile::SetWriteFailureReport(WriteFailureReport report) { g_report = report; }

// GetLastError is read only on failure, before another call can overwrite it. The callback is
// loaded once, so a concurrent change cannot null it between the test and the call.
BOOL CIniFile::Reported(BOOL written) {
  if (written) return written;
  const DWORD error = GetLastError();
  if (WriteFailureReport report = g_report.load()) report(error);
  return written;
}

int CIniFile::GetInt(const char* section, const char* key, const char* fileName) const {
  // kMissing is the default for a missing key or file. The unsigned result is cast back, so that
  // default comes out as -100 again.
  return static_cast<int>(GetPrivateProfileIntA(section, key, kMissing, PathOf(fileName).c_str()));
}

void CIniFile::GetString(const char* section, const char* key, const char* fileName, char* out) const {
  GetString(section, key, fileName, out, kStringSize);
}

void CIniFile::GetString(const char* section, const char* key, const char* fileName, char* out,
                         int outSize) const {
  GetPrivateProfileStringA(section, key, "", out, static_cast<DWORD>(outSize), PathOf(fileName).c_str());
}

std::string CIniFile::GetLongString(const char* section, const char* key, const char* fileName) const {
  const std::string path = PathOf(fileName);
  std::vector<char> value(4096);
  // A value that fills the buffer may have been cut: read it again into one twice the size.
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section, key, "", value.data(), static_cast<DWORD>(value.size()),
                                             path.c_str());
    // A cut value comes back as size - 1 characters, so n + 1 < size proves it fit. With 4096
    // bytes, a 4095-character result retries with 8192.
    if (n + 1 < value.size()) return std::string(value.data(), n);
    value.resize(value.size() * 2);
  }
}

BOOL CIniFile::WriteInt(const char* key, const char* section, const char* fileName, int value) const {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return Reported(WritePrivateProfileStringA(section, key, text, PathOf(fileName).c_str()));
}

BOOL CIniFile::WriteString(const char* section, const char* key, const char* fileName, const char* value) const {
  return Reported(WritePrivateProfileStringA(section, key, value, PathOf(fileName).c_str()));
}
