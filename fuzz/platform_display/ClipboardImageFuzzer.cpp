// Pictures another program puts on the clipboard arrive as PNG or BMP files of any shape: each is
// refused or becomes a packed DIB that goes out again as PNG and BMP.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/ClipboardImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dib = PackedDibOfImage(std::string(reinterpret_cast<const char*>(data), size));
  if (dib.empty()) return 0;
  PngOfPackedDib(dib);
  BmpOfPackedDib(dib);
  return 0;
}
