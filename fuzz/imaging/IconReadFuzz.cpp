// Icon files from outside: every input must end in a picture or a refusal.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Only inputs that the loader takes for icons.
  if (size < 4 || data[0] != 0 || data[1] != 0 || data[2] != 1 || data[3] != 0) return 0;
  CPicture* picture = PictureFromMemory(data, size);
  if (picture == nullptr) return 0;
  DrawSmallPicture(*picture);
  picture->Release();
  return 0;
}
