// The registry file as another program or a damaged disk may leave it: loaded, every key and
// value enumerated and read, one value written back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Registry.h"

namespace {

void Walk(HKEY key, int depth) {
  char name[256];
  BYTE bytes[1024];
  for (DWORD i = 0; i < 64; ++i) {
    DWORD nameChars = sizeof name, type = 0, length = sizeof bytes;
    if (RegEnumValueA(key, i, name, &nameChars, nullptr, &type, bytes, &length) != ERROR_SUCCESS) break;
    length = sizeof bytes;
    RegQueryValueExA(key, name, nullptr, &type, bytes, &length);
  }
  if (depth > 8) return;
  for (DWORD i = 0; i < 64; ++i) {
    DWORD nameChars = sizeof name;
    if (RegEnumKeyExA(key, i, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    Walk(child, depth + 1);
    RegCloseKey(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/orv_registry_fuzz_" + std::to_string(getpid()) + ".dat";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  SetRegistryFileUtf8(path);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) Walk(root, 0);
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Fuzz", &key) == ERROR_SUCCESS) {
    const DWORD one = 1;
    RegSetValueExA(key, "one", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
  }
  std::remove(path.c_str());
  return 0;
}
