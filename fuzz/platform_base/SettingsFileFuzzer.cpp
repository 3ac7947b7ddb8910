// The settings file as a user or a damaged disk may leave it: every section and key listed, each
// value read as text and as a number, then one value written back and read again, and an edit that
// changes, adds and takes out entries and sections before it writes them in one go.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/base/ProfileEdit.h"

namespace {

const std::string& File() {
  static const std::string path = "/tmp/orv_settings_fuzz_" + std::to_string(getpid()) + ".ini";
  return path;
}

// The names in a list of terminated strings.
std::vector<std::string> Names(const char* list, DWORD length) {
  std::vector<std::string> names;
  for (DWORD at = 0; at < length && list[at] != '\0';) {
    names.emplace_back(list + at);
    at += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* file = File().c_str();
  if (FILE* f = std::fopen(file, "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  static char list[8192], value[600], small[4];
  const DWORD sections = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, file);
  int reads = 0;
  for (const std::string& section : Names(list, sections)) {
    static char keyList[8192];
    const DWORD keys = GetPrivateProfileStringA(section.c_str(), nullptr, "", keyList, sizeof keyList, file);
    for (const std::string& key : Names(keyList, keys)) {
      if (++reads > 64) break;
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", value, sizeof value, file);
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "default", small, sizeof small, file);
      GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file);
    }
  }
  GetPrivateProfileStringA("Ardento", "x", "d", value, sizeof value, file);
  WritePrivateProfileStringA("Ardento", "fuzz", "1", file);
  if (GetPrivateProfileIntA("Ardento", "fuzz", 0, file) != 1) __builtin_trap();

  const std::vector<std::string> names = Names(list, sections);
  {
    ProfileEdit edit(file);
    for (const std::string& section : names) {
      static char keyList[8192];
      const DWORD keys =
          GetPrivateProfileStringA(section.c_str(), nullptr, "", keyList, sizeof keyList, file);
      const std::vector<std::string> listed = Names(keyList, keys);
      if (!listed.empty()) edit.WriteString(section.c_str(), listed.front().c_str(), "7");
      if (listed.size() > 1) edit.WriteString(section.c_str(), listed.back().c_str(), nullptr);
      edit.WriteString(section.c_str(), "added", "8");
    }
    if (names.size() > 1) edit.WriteString(names.back().c_str(), nullptr, nullptr);
    edit.WriteString("Ardento", "fuzz", "2");
    edit.WriteString("Fuzz", "new", "9");
    if (edit.GetInt("Ardento", "fuzz", 0) != 2 || edit.GetInt("Fuzz", "new", 0) != 9) __builtin_trap();
    edit.Commit();
  }
  if (GetPrivateProfileIntA("Ardento", "fuzz", 0, file) != 2 ||
      GetPrivateProfileIntA("Fuzz", "new", 0, file) != 9) {
    __builtin_trap();
  }
  std::remove(file);
  return 0;
}
