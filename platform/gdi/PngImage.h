// PNG files into 32-bit DIB sections. Every PNG the layer reads (image files, icons, resources, pictures
// from the clipboard) comes through DecodePng, which reads the header first and refuses a picture larger
// than the bounds before the decoder allocates anything: a small file can state a huge picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

// Sides are bounded as a DIB's (kMostImageSide); pixels to those of a 4096 x 4096 picture (a 5K screen holds
// fewer), whatever the file's size.
constexpr std::uint64_t kPngMostPixels = std::uint64_t{1} << 24;

struct PngHeader {
  std::uint32_t width = 0, height = 0;
};

bool IsPng(const std::uint8_t* p, std::size_t n);
// The sides from the header chunk, which must come first; false when it is not there whole.
bool ReadPngHeader(const std::uint8_t* p, std::size_t n, PngHeader* out);
// What each 8-bit channel c of a pixel of straight alpha a becomes: [a][c].
using AlphaChannels = std::array<std::array<std::uint8_t, 256>, 256>;
// A channel as the decoder premultiplies it: c x a / 255, rounded.
std::uint32_t PremultipliedChannel(std::uint32_t a, std::uint32_t c);
// A top-down 32-bit DIB section with premultiplied alpha, or null for a damaged file or one beyond the
// bounds. With `channels`, the channels of pixels of a picture with alpha are taken from it instead, as they
// arrive.
HBITMAP DecodePng(const std::uint8_t* p, std::size_t n, const AlphaChannels* channels = nullptr);
// How often the decoder itself was started in this process (a file past the header checks).
std::uint64_t PngDecodesStarted();

}  // namespace gdi
