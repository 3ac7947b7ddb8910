// PNG files of every colour type and depth, written with libpng for tests and benchmarks.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace png_writer {

struct PngSpec {
  int width = 1, height = 1;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int depth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;          // for PNG_COLOR_TYPE_PALETTE
  std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette
  bool transparentColour = false;          // tRNS of a grey or RGB picture: `colourKey`
  png_color_16 colourKey{};
  // Rows packed as the file keeps them (16-bit samples big-endian).
  std::vector<std::vector<std::uint8_t>> rows;
};

// Bytes of one packed row of the spec's width.
inline std::size_t RowBytes(const PngSpec& spec) {
  int channels = 1;
  if (spec.colourType == PNG_COLOR_TYPE_RGB) channels = 3;
  if (spec.colourType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
  if (spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
  return (static_cast<std::size_t>(spec.width) * channels * spec.depth + 7) / 8;
}

// 13 x 7 pixels of seeded noise of the type and depth, over a palette as large as the depth allows; an
// 8-bit RGBA picture holds a whole and a clear pixel among the partly transparent ones.
inline PngSpec Noise(int colourType, int depth, bool interlaced, std::uint32_t seed) {
  PngSpec spec;
  spec.width = 13;
  spec.height = 7;
  spec.colourType = colourType;
  spec.depth = depth;
  spec.interlaced = interlaced;
  const auto next = [&seed] { return static_cast<png_byte>((seed = seed * 1103515245u + 12345u) >> 16); };
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < (1 << depth); ++i) {
      const png_byte red = next(), green = next(), blue = next();
      spec.palette.push_back({red, green, blue});
    }
  }
  for (int y = 0; y < spec.height; ++y) {
    std::vector<std::uint8_t> row(RowBytes(spec));
    for (auto& b : row) b = next();
    if (colourType == PNG_COLOR_TYPE_RGB_ALPHA && depth == 8) row[3] = 255, row[7] = 0;
    spec.rows.push_back(row);
  }
  return spec;
}

inline PngSpec WithPaletteAlpha(PngSpec spec, const std::vector<std::uint8_t>& alpha) {
  spec.paletteAlpha = alpha;
  return spec;
}

// The file, or empty when libpng refuses the spec.
inline std::string WritePng(const PngSpec& spec) {
  std::string out;
  // Made before the recovery point: a jump back to it skips no destructor.
  std::vector<png_bytep> rows;
  for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height),
               spec.depth, spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
  }
  if (spec.transparentColour) png_set_tRNS(png, info, nullptr, 0, &spec.colourKey);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace png_writer
