// Windows metafiles from outside: every input must end in a refusal or a picture whose records
// play within their bytes, whatever their coordinates and objects.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "imaging/WmfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!CWmfFile::Claims(data, size)) return 0;
  CPicture* picture = PictureFromMemory(data, size);
  if (picture == nullptr) return 0;
  DrawSmallPicture(*picture);
  picture->Release();
  return 0;
}
