// An update archive installed over a program folder that holds a symbolic link to a folder
// outside it: whatever the entries' names (traversals, links, long names, separators behind
// GB18030 lead bytes), nothing may land outside the program folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "updater/UpdateInstaller.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
  static const fs::path root = [] {
    char name[] = "/tmp/orv_install_fuzz_XXXXXX";
    return fs::path(mkdtemp(name) ? name : "/tmp/orv_install_fuzz");
  }();
  return root;
}

bool Empty(const fs::path& folder) {
  std::error_code ec;
  return fs::is_empty(folder, ec) && !ec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path program = Root() / "program";
  const fs::path outside = Root() / "outside";
  std::error_code ec;
  fs::remove_all(program, ec);
  fs::remove_all(outside, ec);
  fs::create_directories(program / "sub", ec);
  fs::create_directories(outside, ec);
  fs::create_directory_symlink(outside, program / "link", ec);
  fs::create_directory_symlink(outside, program / "sub" / "up", ec);
  if (FILE* f = std::fopen((program / "update.zip").c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  UpdateInstaller installer(program.string());
  installer.Install("update.zip");
  // Nothing written through the links, and nothing beside the two folders.
  if (!Empty(outside)) __builtin_trap();
  for (const auto& entry : fs::directory_iterator(Root(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name != "program" && name != "outside") __builtin_trap();
  }
  return 0;
}
