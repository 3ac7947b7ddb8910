// A packed DIB as the clipboard hands it over, loaded into a DIB image and worked on the way the
// picture view does: depth changes, a colour count and a copy of a part.
#include <cstddef>
#include <cstdint>

#include "imaging/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDibImage image;
  if (!image.LoadFromPackedDib(data, size)) return 0;
  // A picture larger than a screen or two is refused by the view before it is worked on.
  const long long width = image.GetWidth();
  const long long height = image.GetHeight() < 0 ? -static_cast<long long>(image.GetHeight()) : image.GetHeight();
  if (width <= 0 || width * height > (1 << 20)) return 0;
  image.CountColours();
  CDibImage part;
  const RECT rc{0, 0, static_cast<LONG>(width / 2 + 1), static_cast<LONG>(height / 2 + 1)};
  image.CopyPart(&part, &rc);
  image.ConvertTo(24);
  return 0;
}
