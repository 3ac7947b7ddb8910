#include "platform/gdi/PngImage.h"

#include <cairo.h>

#include <atomic>
#include <cstring>

#include "platform/gdi/CairoImage.h"
#include "platform/gdi/Image.h"

namespace gdi {

namespace {

std::atomic<std::uint64_t> g_decodesStarted{0};

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct PngReader {
  const std::uint8_t* p;
  std::size_t left;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (length > r->left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->p, length);
  r->p += length;
  r->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

// cairo keeps 8-bit pictures as ARGB32 or RGB24; anything else is painted into ARGB32 first.
// Null when no surface can be had.
cairo_surface_t* AsArgb(cairo_surface_t* s) {
  const cairo_format_t f = cairo_image_surface_get_format(s);
  if (f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24) return s;
  cairo_surface_t* argb =
      NewImageSurface(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  if (argb == nullptr) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return argb;
}

}  // namespace

bool IsPng(const std::uint8_t* p, std::size_t n) {
  static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return p != nullptr && n >= 8 && std::memcmp(p, kSig, 8) == 0;
}

bool ReadPngHeader(const std::uint8_t* p, std::size_t n, PngHeader* out) {
  // Signature, then the header chunk: length 13, "IHDR", width and height big-endian.
  if (!IsPng(p, n) || n < 8 + 8 + 13 || Be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  out->width = Be32(p + 16);
  out->height = Be32(p + 20);
  return out->width > 0 && out->height > 0;
}

HBITMAP DecodePng(const std::uint8_t* p, std::size_t n) {
  PngHeader h;
  if (!ReadPngHeader(p, n, &h) || h.width > kMostImageSide || h.height > kMostImageSide ||
      std::uint64_t{h.width} * h.height > kPngMostPixels)
    return nullptr;
  g_decodesStarted.fetch_add(1, std::memory_order_relaxed);
  PngReader r{p, n};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &r);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  s = AsArgb(s);
  if (s == nullptr) return nullptr;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), rows = cairo_image_surface_get_height(s);
  // Without alpha the unused byte is undefined: such pixels are opaque.
  const std::uint32_t opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
  std::uint32_t* px = nullptr;
  HBITMAP b = w > 0 && rows > 0 ? NewDib32(w, rows, &px) : nullptr;
  if (b) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < rows; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      std::uint32_t* out = px + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) out[x] = row[x] | opaque;
    }
  }
  cairo_surface_destroy(s);
  return b;
}

std::uint64_t PngDecodesStarted() { return g_decodesStarted.load(std::memory_order_relaxed); }

}  // namespace gdi
