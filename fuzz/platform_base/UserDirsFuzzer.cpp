// The user's folder list (user-dirs.dirs) as another program or the user may leave it: the
// desktop folder taken from it is a folder path, never a relative or empty one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Registry.h"

namespace {

const std::string& ConfigFolder() {
  // Never destroyed: the clean-up at exit still needs it.
  static const std::string& folder = *new std::string([] {
    const std::string made = "/tmp/orv_userdirs_fuzz_" + std::to_string(getpid());
    mkdir(made.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", made.c_str(), 1);
    setenv("HOME", "/home/fuzz", 1);
    std::atexit([] {
      std::remove((ConfigFolder() + "/user-dirs.dirs").c_str());
      rmdir(ConfigFolder().c_str());
    });
    return made;
  }());
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen((ConfigFolder() + "/user-dirs.dirs").c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const std::string desktop = UserDesktopFolderUtf8();
  if (desktop.empty() || desktop[0] != '/' || (desktop.size() > 1 && desktop.back() == '/')) __builtin_trap();
  return 0;
}
