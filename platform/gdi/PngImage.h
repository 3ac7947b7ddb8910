// PNG files into 32-bit words, and 32-bit rows into PNG files. Every PNG the layer reads (image files, icons,
// resources, pictures from the clipboard) comes through DecodePng or DecodePngInto, which read the header
// first and refuse a picture larger than the bounds before the decoder allocates anything: a small file can
// state a huge picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// How a pixel's channels are stored in its word 0xAARRGGBB (a picture without alpha: 0xFF).
enum class PngWords {
  kPremultiplied,  // each weighed by the alpha, as DecodePng's
  kStraight,       // as the file holds them; a clear pixel is 0
};
// Where the rows go: told the picture's size, a placement gives one row for each of its rows, top row
// first, each with room for width words, or answers false to refuse the picture. It must not throw.
using PngPlacement = std::function<bool(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t*>* rows)>;
// Decodes the file once, under DecodePng's bounds, each row straight into the placement's; false for a
// damaged file, one beyond the bounds or a refused placement.
bool DecodePngInto(const std::uint8_t* p, std::size_t n, PngWords words, const PngPlacement& place);

// Where an encoder takes its rows from: row y (top first) as width words 0x..RRGGBB, whose high byte
// is left out. The row need only last until the next is asked for. It must not throw.
using PngRowSource = std::function<const std::uint8_t*(std::uint32_t y)>;
// An 8-bit RGB PNG of the rows, with libpng's default compression and filters, appended to `out`;
// false when it could not be written whole (`out` is then left as it was).
bool EncodePng(std::uint32_t width, std::uint32_t height, const PngRowSource& row, std::string* out);
// How often the decoder itself was started in this process (a file past the header checks).
std::uint64_t PngDecodesStarted();

}  // namespace gdi
