// GIF pictures come from outside: any bytes must be refused or decoded within their length,
// and no claimed size may make the reader allocate without bound.
#include <cstddef>
#include <cstdint>

#include "imaging/GifFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GifPicture picture;
  if (DecodeGifMemory(data, size, &picture)) {
    // The pixels cover the logical screen exactly.
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
      __builtin_trap();
    }
  }
  return 0;
}
