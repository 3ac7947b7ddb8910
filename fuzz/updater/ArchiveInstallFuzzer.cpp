// An update archive installed over a program folder that holds a symbolic link to a folder
// outside it: whatever the entries' names (traversals, links, long names, separators behind
// GB18030 lead bytes), nothing may land outside the program folder. The same archive is then
// read with a password, so that encrypted entries are taken apart too.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "updater/UnpackerApi.h"
#include "updater/UpdateInstaller.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
  // Never destroyed: the clean-up at exit still needs it.
  static const fs::path& root = *new fs::path([] {
    char name[] = "/tmp/orv_install_fuzz_XXXXXX";
    const fs::path made(mkdtemp(name) ? name : "/tmp/orv_install_fuzz");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Root(), ec);
    });
    return made;
  }());
  return root;
}

// Every entry's contents, in pieces and bounded, as the password opens them.
void ReadWithPassword(const fs::path& archive) {
  UnpackerHandle* handle = UnpackerOpen(archive.c_str(), "orvane");
  if (!handle) return;
  UnpackerEntry entry{};
  UnpackerGetEntry(handle, -1, &entry);
  const int count = entry.index < 16 ? entry.index : 16;
  char piece[512];
  for (int i = 0; i < count; ++i) {
    if (UnpackerGetEntry(handle, i, &entry) != kUnpackOk) continue;
    for (int rounds = 0; rounds < 64; ++rounds) {
      if (UnpackerExtractTo(handle, i, piece, sizeof piece, kExtractToMemory) != kUnpackMoreData) break;
    }
  }
  UnpackerClose(handle);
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
  ReadWithPassword(program / "update.zip");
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
