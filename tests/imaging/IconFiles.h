// Icon files for the picture tests and benchmarks: one image each, a PNG or a DIB of seeded noise
// with its AND mask, and a PNG of a few kilobytes that decodes to a large picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/imaging/MetafileWriter.h"
#include "tests/platform/PngWriter.h"

namespace icon_files {

using metafile_writer::Bytes;
using metafile_writer::Put16;
using metafile_writer::Put32;

// An icon file of one image (a PNG, or a DIB of `side` pixels at `bits`).
inline Bytes IconOf(const Bytes& image, int side, int bits) {
  Bytes ico;
  for (std::uint32_t v : {0u, 1u, 1u}) Put16(ico, v);
  ico.push_back(static_cast<std::uint8_t>(side));
  ico.push_back(static_cast<std::uint8_t>(side));
  ico.push_back(0);
  ico.push_back(0);
  Put16(ico, 1);
  Put16(ico, static_cast<std::uint32_t>(bits));
  Put32(ico, static_cast<std::uint32_t>(image.size()));
  Put32(ico, 22);
  ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

struct DibSpec {
  int width, height;
  int bits;
  bool alpha;     // 32 bits: alpha bytes of their own
  bool topDown;   // a negative height
  bool withMask;  // the AND mask follows the colour rows
};

// A DIB of seeded noise as icons hold it: header, colour table, colour rows, AND mask.
inline Bytes IconDib(const DibSpec& s, std::uint32_t seed) {
  const auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  Bytes d;
  const std::uint32_t colours = s.bits <= 8 ? (1u << s.bits) : 0;
  for (std::uint32_t v : {40u, static_cast<std::uint32_t>(s.width)}) Put32(d, v);
  Put32(d, static_cast<std::uint32_t>(s.topDown ? -2 * s.height : 2 * s.height));
  Put16(d, 1);
  Put16(d, static_cast<std::uint32_t>(s.bits));
  for (std::uint32_t v : {0u, 0u, 0u, 0u, colours, 0u}) Put32(d, v);
  for (std::uint32_t i = 0; i < colours * 4; ++i) d.push_back(i % 4 == 3 ? 0 : next());
  const int stride = (s.width * s.bits + 31) / 32 * 4;
  for (int y = 0; y < s.height; ++y) {
    for (int i = 0; i < stride; ++i) d.push_back(s.bits == 32 && i % 4 == 3 && !s.alpha ? 0 : next());
  }
  if (s.withMask) {
    const int maskStride = (s.width + 31) / 32 * 4;
    for (int i = 0; i < maskStride * s.height; ++i) d.push_back(next());
  }
  return d;
}

// A 1-bit palette PNG of side x side, its halves of two colours (one half clear): a few kilobytes
// that decode to side x side x 4 bytes.
inline Bytes PngStatingALargePicture(int side) {
  png_writer::PngSpec spec;
  spec.width = spec.height = side;
  spec.colourType = PNG_COLOR_TYPE_PALETTE;
  spec.depth = 1;
  spec.palette = {{200, 30, 40}, {20, 40, 250}};
  spec.paletteAlpha = {255, 128};
  std::vector<std::uint8_t> row(png_writer::RowBytes(spec), 0);
  std::memset(row.data() + row.size() / 2, 0xFF, row.size() - row.size() / 2);
  spec.rows.assign(static_cast<std::size_t>(side), row);
  const std::string png = png_writer::WritePng(spec);
  return Bytes(png.begin(), png.end());
}

}  // namespace icon_files
