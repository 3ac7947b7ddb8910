// A skin's colours from its initialisation file, as a user or a theme maker may leave it: every
// value reads as a colour, the default when it is missing.
#include <cstddef>
#include <cstdint>

#include "../imaging/FuzzFile.h"
#include "skin/windows/SkinFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzFile file(data, size);
  if (!file.Ok()) return 0;
  const std::string path = file.Path();
  for (const char* key : {"Caption", "Text", "Back"}) {
    if (ReadIniColor("Colours", key, path.c_str(), 0xFF000000u) > 0xFFFFFF &&
        ReadIniColor("Colours", key, path.c_str(), 0x123456) != 0x123456)
      __builtin_trap();
  }
  return 0;
}
