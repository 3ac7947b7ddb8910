// Pictures between the clipboard's packed DIBs and the image files other programs exchange.
#pragma once

#include <string>

#include "platform/base/Types.h"

// A packed DIB as a PNG file; empty when the block holds no image.
PLATFORM_API std::string PngOfPackedDib(const std::string& dib);
// A packed DIB as a BMP file (the file header before the block); empty when it holds no image.
PLATFORM_API std::string BmpOfPackedDib(const std::string& dib);
// A PNG or BMP file as a packed DIB; empty when it holds no image.
PLATFORM_API std::string PackedDibOfImage(const std::string& file);
