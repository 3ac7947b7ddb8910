// "Quenzo.ini" as the user, another program or a damaged disk may leave it, taken at start-up:
// every value the program keeps afterwards is one it can work with.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSettingsFolder.h"
#include "program/Globals.h"
#include "program/Settings.h"

namespace {

bool Terminated(const char* text, std::size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzSettingsFile(data, size);
  LoadStartupSettings();
  if (!IsBitRateOfVersion(g_nCbrKbps, g_nMpegVersion) || !IsSampleRateOfVersion(g_nOutputRate, g_nMpegVersion))
    __builtin_trap();
  if (!Terminated(g_szOutputDir, sizeof g_szOutputDir) || !Terminated(g_szDataBaseUrl, sizeof g_szDataBaseUrl) ||
      !Terminated(g_szClipBaseUrl, sizeof g_szClipBaseUrl))
    __builtin_trap();
  CurrentEncoderSettings();
  return 0;
}
