// Pictures from outside through the picture loader's JPEG, GIF, BMP and PNG branches: every input
// must end in a picture or a refusal. Icons and metafiles have targets of their own. A picture
// larger than a fuzz run draws is drawn at 256 pixels a side, so a JPEG one decodes at the scale
// that covers that.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "PictureFuzz.h"

namespace {

bool LoaderBranchOfThisTarget(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return true;
  if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0) return true;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return true;
  return size >= 8 && std::memcmp(data, kPng, 8) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!LoaderBranchOfThisTarget(data, size)) return 0;
  CPicture* picture = PictureFromMemory(data, size);
  if (picture == nullptr) return 0;
  DrawSmallPicture(*picture, true);
  picture->Release();
  return 0;
}
