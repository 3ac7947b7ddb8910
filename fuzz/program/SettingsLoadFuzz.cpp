// "Quenzo.ini" as the user, another program or a damaged disk may leave it, taken at start-up:
// every value the program keeps afterwards is one it can work with.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "program/Settings.h"

namespace {

const std::string& Folder() {
  // Never destroyed: the clean-up at exit still needs it.
  static const std::string& folder = *new std::string([] {
    const std::string made = "/tmp/orv_settings_load_fuzz_" + std::to_string(getpid());
    mkdir(made.c_str(), 0700);
    SetProgramFolderUtf8(made);
    // The settings writer may leave more than the file itself.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return made;
  }());
  return folder;
}

bool Terminated(const char* text, std::size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "/" + kSettingsFile;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  LoadStartupSettings();
  if (!IsBitRateOfVersion(g_nCbrKbps, g_nMpegVersion) || !IsSampleRateOfVersion(g_nOutputRate, g_nMpegVersion))
    __builtin_trap();
  if (!Terminated(g_szOutputDir, sizeof g_szOutputDir) || !Terminated(g_szDataBaseUrl, sizeof g_szDataBaseUrl) ||
      !Terminated(g_szClipBaseUrl, sizeof g_szClipBaseUrl))
    __builtin_trap();
  CurrentEncoderSettings();
  return 0;
}
