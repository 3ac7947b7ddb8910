// libpng alone decoding a square PNG the benchmarks read (a palette with alpha): expanded to 8-bit
// blue, green, red and alpha, so that each pixel is a word 0xAARRGGBB, rows top-down or bottom-up,
// and each word premultiplied when asked, as a DIB section holds it.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace libpng_decode {

inline std::vector<std::uint32_t> Decode(const std::uint8_t* data, std::size_t size, int side, bool premultiply,
                                         bool bottomUp) {
  struct Reader {
    const std::uint8_t* data;
    std::size_t size, at;
  } reader{data, size, 0};
  std::vector<std::uint32_t> px(static_cast<std::size_t>(side) * side);
  std::vector<png_bytep> rows(static_cast<std::size_t>(side));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t at = bottomUp ? rows.size() - 1 - y : y;
    rows[y] = reinterpret_cast<png_bytep>(px.data() + at * static_cast<std::size_t>(side));
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
      auto* r = static_cast<Reader*>(png_get_io_ptr(p));
      if (n > r->size - r->at) png_error(p, "the file ends early");
      std::memcpy(out, r->data + r->at, n);
      r->at += n;
    });
    png_read_info(png, info);
    png_set_palette_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_bgr(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, info);
    if (premultiply) {
      for (std::uint32_t& v : px) {
        const std::uint32_t a = v >> 24;
        const auto weigh = [a](std::uint32_t c) {
          const std::uint32_t t = a * c + 0x80;
          return (t + (t >> 8)) >> 8;
        };
        v = (a << 24) | (weigh((v >> 16) & 0xFF) << 16) | (weigh((v >> 8) & 0xFF) << 8) | weigh(v & 0xFF);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return px;
}

}  // namespace libpng_decode
