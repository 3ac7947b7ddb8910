// BMP files from outside: every input must end in an image or a refusal.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzFile.h"
#include "imaging/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzFile file(data, size);
  if (!file.Ok()) return 0;
  CBmpFile bmp(file.Path().c_str());
  std::unique_ptr<CRgbImage> image(bmp.Read());
  if (image && image->height > 0) {
    volatile BYTE last = image->Row(image->height - 1)[image->stride - 1];
    (void)last;
  }
  return 0;
}
