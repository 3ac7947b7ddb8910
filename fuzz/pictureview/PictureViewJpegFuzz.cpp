// The advertisement's picture as the server or the disk hands it to the picture view: decoded
// straight into the view's image, at the scale that covers a view of about the main window's.
// Every input ends in an image whose size the decoder stated, or in a refusal.
#include <cstddef>
#include <cstdint>

#include "../imaging/FuzzFile.h"
#include "pictureview/mypicscrollview.h"

namespace {

// About the main window's picture place, a banner: larger pictures decode scaled down, smaller ones
// at their own size.
constexpr SIZE kShown{570, 34};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzFile file(data, size);
  if (!file.Ok()) return 0;
  const std::unique_ptr<CRgbImage> image = mypicscrollview::DecodePicture(file.Path().c_str(), kShown);
  if (image && (image->width <= 0 || image->height <= 0 || image->stride < image->width * 3)) __builtin_trap();
  return 0;
}
