// PNG pictures of every colour type, depth and interlacing, whole and damaged, read by the layer
// beside cairo reading the same bytes: the same pixels (alpha premultiplied, rows top-down) or the
// same refusal.
#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "tests/platform/PngWriter.h"

namespace {

using png_writer::Noise;
using png_writer::PngSpec;
using png_writer::WithPaletteAlpha;

// Pixels of a picture as 32-bit words, or nothing when it was refused.
struct Words {
  bool read = false;
  int width = 0, height = 0;
  std::vector<std::uint32_t> px;
  bool operator==(const Words& o) const {
    return read == o.read && width == o.width && height == o.height && px == o.px;
  }
};

Words ByCairo(const std::string& file) {
  struct Reader {
    const std::string* file;
    std::size_t at;
  } reader{&file, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (length > r->file->size() - r->at) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->file->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  Words w;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    w.read = true;
    w.width = cairo_image_surface_get_width(s);
    w.height = cairo_image_surface_get_height(s);
    // Without alpha the unused byte is undefined: such pixels are opaque.
    const std::uint32_t opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
    for (int y = 0; y < w.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          cairo_image_surface_get_data(s) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(s));
      for (int x = 0; x < w.width; ++x) w.px.push_back(row[x] | opaque);
    }
  }
  cairo_surface_destroy(s);
  return w;
}

Words ByLayer(const std::string& file) {
  Words w;
  HBITMAP b = GdiLoadBitmapMemory(file.data(), file.size());
  if (b == nullptr) return w;
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(b, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  w.read = true;
  w.width = ds.dsBm.bmWidth;
  w.height = ds.dsBm.bmHeight;
  const auto* px = static_cast<const std::uint32_t*>(ds.dsBm.bmBits);
  w.px.assign(px, px + static_cast<std::size_t>(w.width) * w.height);
  DeleteObject(b);
  return w;
}

PngSpec Keyed(PngSpec spec) {
  // The key is the first pixel's colour, so some pixels are transparent.
  const auto& row = spec.rows[0];
  const bool wide = spec.depth == 16;
  const auto sample = [&](int i) { return wide ? (row[2 * i] << 8) | row[2 * i + 1] : row[i]; };
  spec.transparentColour = true;
  if (spec.colourType == PNG_COLOR_TYPE_GRAY) {
    spec.colourKey.gray = static_cast<png_uint_16>(spec.depth < 8 ? row[0] >> (8 - spec.depth) : sample(0));
  } else {
    spec.colourKey.red = static_cast<png_uint_16>(sample(0));
    spec.colourKey.green = static_cast<png_uint_16>(sample(1));
    spec.colourKey.blue = static_cast<png_uint_16>(sample(2));
  }
  return spec;
}

std::string Chunk(const std::string& type, const std::string& data, bool goodCrc) {
  std::string body = type + data;
  std::uint32_t crc =
      static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
  if (!goodCrc) crc ^= 1;
  std::string out;
  for (std::uint32_t v : {static_cast<std::uint32_t>(data.size())})
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(v >> s));
  out += body;
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(crc >> s));
  return out;
}

TEST(PngDecode, EveryKindReadsAsCairoReadsIt) {
  const struct {
    const char* name;
    PngSpec spec;
  } cases[] = {
      {"grey 1", Noise(PNG_COLOR_TYPE_GRAY, 1, false, 1)},
      {"grey 2", Noise(PNG_COLOR_TYPE_GRAY, 2, false, 2)},
      {"grey 4", Noise(PNG_COLOR_TYPE_GRAY, 4, false, 3)},
      {"grey 8", Noise(PNG_COLOR_TYPE_GRAY, 8, false, 4)},
      {"grey 16", Noise(PNG_COLOR_TYPE_GRAY, 16, false, 5)},
      {"grey 8 with a transparent level", Keyed(Noise(PNG_COLOR_TYPE_GRAY, 8, false, 6))},
      {"grey 16 with a transparent level", Keyed(Noise(PNG_COLOR_TYPE_GRAY, 16, false, 7))},
      {"grey 2 with a transparent level", Keyed(Noise(PNG_COLOR_TYPE_GRAY, 2, false, 8))},
      {"grey and alpha 8", Noise(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 9)},
      {"grey and alpha 16", Noise(PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 10)},
      {"palette 1", Noise(PNG_COLOR_TYPE_PALETTE, 1, false, 11)},
      {"palette 2", Noise(PNG_COLOR_TYPE_PALETTE, 2, false, 12)},
      {"palette 4", Noise(PNG_COLOR_TYPE_PALETTE, 4, false, 13)},
      {"palette 8", Noise(PNG_COLOR_TYPE_PALETTE, 8, false, 14)},
      {"palette 4 with alpha for some entries",
       WithPaletteAlpha(Noise(PNG_COLOR_TYPE_PALETTE, 4, false, 15), {0, 128, 255, 7})},
      {"palette 8 with alpha for some entries",
       WithPaletteAlpha(Noise(PNG_COLOR_TYPE_PALETTE, 8, false, 16), {200, 0, 1})},
      {"rgb 8", Noise(PNG_COLOR_TYPE_RGB, 8, false, 17)},
      {"rgb 16", Noise(PNG_COLOR_TYPE_RGB, 16, false, 18)},
      {"rgb 8 with a transparent colour", Keyed(Noise(PNG_COLOR_TYPE_RGB, 8, false, 19))},
      {"rgba 8", Noise(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 20)},
      {"rgba 16", Noise(PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 21)},
      {"rgba 8 interlaced", Noise(PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 22)},
      {"palette 2 interlaced", Noise(PNG_COLOR_TYPE_PALETTE, 2, true, 23)},
      {"grey 16 interlaced", Noise(PNG_COLOR_TYPE_GRAY, 16, true, 24)},
      {"rgb 8 interlaced with a transparent colour", Keyed(Noise(PNG_COLOR_TYPE_RGB, 8, true, 25))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = png_writer::WritePng(c.spec);
    ASSERT_FALSE(file.empty());
    const Words cairo = ByCairo(file);
    ASSERT_TRUE(cairo.read);
    EXPECT_TRUE(ByLayer(file) == cairo);
  }
}

TEST(PngDecode, DamagedFilesAreRefusedOrReadAsCairoDoes) {
  const std::string whole = png_writer::WritePng(Noise(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 30));
  ASSERT_GT(whole.size(), 33u + 12u);
  const std::size_t afterHeader = 8 + 25, iend = whole.size() - 12;
  std::string badData = whole;
  badData[iend - 1] ^= 1;  // the last IDAT's CRC
  const struct {
    const char* name;
    std::string file;
    bool read;
  } cases[] = {
      {"cut in its pixels", whole.substr(0, iend - 20), false},
      {"without its end chunk", whole.substr(0, iend), false},
      {"pixel data that fails its check", badData, false},
      {"a text chunk that fails its check",
       whole.substr(0, afterHeader) + Chunk("tEXt", std::string("a\0b", 3), false) +
           whole.substr(afterHeader),
       true},
      {"a chunk of an unknown kind",
       whole.substr(0, afterHeader) + Chunk("zzZz", "data", true) + whole.substr(afterHeader), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Words cairo = ByCairo(c.file);
    EXPECT_EQ(cairo.read, c.read);
    EXPECT_TRUE(ByLayer(c.file) == cairo);
  }
}

}  // namespace
