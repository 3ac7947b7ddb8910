#include "platform/gdi/ImageFile.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/base/RegularFile.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/CairoImage.h"
#include "platform/gdi/DibView.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PngImage.h"

using namespace gdi;

namespace {

using Bytes = std::vector<std::uint8_t>;

bool ReadFile(const char* path, Bytes& out) {
  if (!path) return false;
  std::FILE* f = FopenRegularFile(path, "rb");
  if (!f) return false;
  out.clear();
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// 32-bit rows as they are, each copied once from the file into the section.
HBITMAP CopyRows32(const std::uint8_t* bits, long w, long rows, bool bottomUp) {
  std::uint32_t* px = nullptr;
  HBITMAP out = NewDib32(static_cast<int>(w), static_cast<int>(rows), &px);
  if (!out) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  for (long y = 0; y < rows; ++y) {
    const long from = bottomUp ? rows - 1 - y : y;
    std::memcpy(px + static_cast<std::size_t>(y) * w, bits + static_cast<std::size_t>(from) * rowBytes,
                rowBytes);
  }
  return out;
}

// Checks a DIB (header, colour table, pixels) inside [p, p + n) and converts it to 32 bits.
// `rows` may be less than the header's height (an icon's colour half).
HBITMAP FromDib(const std::uint8_t* p, std::size_t n, const std::uint8_t* bits, std::size_t bitsLeft, long rowsOverride) {
  if (n < 40) return nullptr;
  std::uint32_t hsize = U32(p);
  if (hsize < 40 || hsize > n) return nullptr;
  long w = static_cast<std::int32_t>(U32(p + 4)), h = static_cast<std::int32_t>(U32(p + 8));
  int bpp = U16(p + 14);
  std::uint32_t comp = U32(p + 16), used = U32(p + 32);
  long rows = rowsOverride > 0 ? rowsOverride : std::labs(h);
  if (w <= 0 || w > kMostImageSide || rows <= 0 || rows > kMostImageSide || h == 0) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (comp != BI_RGB && !(comp == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return nullptr;
  std::size_t colors = 0;
  if (bpp <= 8) colors = used ? used : (1u << bpp);
  if (colors > 256) return nullptr;
  std::size_t masks = (comp == BI_BITFIELDS && hsize == 40) ? 12 : 0;
  std::size_t table = hsize + masks + colors * 4;
  if (table > n) return nullptr;
  // The three masks sit right after the 40-byte header, inside a longer header or after it.
  if (comp == BI_BITFIELDS && table < 52) return nullptr;
  std::size_t stride = static_cast<std::size_t>(DibStride(w, bpp));
  if (!bits) {
    bits = p + table;
    bitsLeft = n - table;
  }
  if (stride * static_cast<std::size_t>(rows) > bitsLeft) return nullptr;
  if (bpp == 32 && comp == BI_RGB) return CopyRows32(bits, w, rows, h > 0);
  // A clean header with the table right after it, 4-byte aligned for the view.
  std::vector<std::uint32_t> info((40 + 12 + colors * 4 + 3) / 4, 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = {40, static_cast<LONG>(w), h > 0 ? static_cast<LONG>(rows) : -static_cast<LONG>(rows), 1,
                   static_cast<WORD>(bpp), comp, 0, 0, 0, static_cast<DWORD>(colors), 0};
  auto* dst = reinterpret_cast<std::uint8_t*>(info.data()) + 40;
  if (comp == BI_BITFIELDS) std::memcpy(dst, p + 40, 12);  // after a short header, or inside a long one
  else if (colors) std::memcpy(dst, p + hsize + masks, colors * 4);
  // Files give no alignment: read the rows from an aligned copy.
  std::vector<std::uint32_t> aligned((stride * static_cast<std::size_t>(rows) + 3) / 4);
  std::memcpy(aligned.data(), bits, stride * static_cast<std::size_t>(rows));
  DibView v = ViewDib(bi, aligned.data());
  if (!v.ok) return nullptr;
  v.t.mono = false;
  std::uint32_t* px = nullptr;
  HBITMAP out = NewDib32(static_cast<int>(w), static_cast<int>(rows), &px);
  if (!out) return nullptr;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < w; ++x) {
      px[static_cast<std::size_t>(y) * w + x] =
          (bpp == 32 && comp == BI_RGB) ? v.t.Row32(y)[x] : v.t.Get(x, y);
    }
  }
  return out;
}

HBITMAP FromBmp(const std::uint8_t* p, std::size_t n) {
  if (n < 14 + 40 || p[0] != 'B' || p[1] != 'M') return nullptr;
  std::uint32_t off = U32(p + 10);
  if (off < 14 + 40 || off >= n) return nullptr;
  return FromDib(p + 14, n - 14, p + off, n - off, 0);
}

Image StraightAlpha(HBITMAP b) {
  Image img = ImageFromBitmaps(LookupBitmap(b), nullptr);
  if (img.alpha) {
    for (auto& v : img.px) {
      std::uint32_t a = v >> 24;
      if (a == 0 || a == 255) continue;
      std::uint32_t out = a << 24;
      for (int sh = 0; sh < 24; sh += 8) out |= std::min<std::uint32_t>(255, ((v >> sh) & 0xFF) * 255 / a) << sh;
      v = out;
    }
  }
  return img;
}

// The colour depth of a directory entry; writers often leave the directory's field at 0.
long EntryDepth(const std::uint8_t* p, std::size_t n, const std::uint8_t* e) {
  if (U16(e + 6) != 0) return U16(e + 6);
  std::uint32_t size = U32(e + 8), off = U32(e + 12);
  if (off >= n || size > n - off) return 0;
  if (IsPng(p + off, size)) return 32;
  return size >= 16 ? U16(p + off + 14) : 0;
}

// The entry nearest to cx x cy and among those the deepest; with no size asked for the largest.
std::size_t BestEntry(const std::uint8_t* p, std::size_t n, std::size_t count, int cx, int cy) {
  std::size_t best = 0;
  long bestScore = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = p + 6 + i * 16;
    long w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    long fit = cx > 0 && cy > 0 ? 1024 - std::labs(w - cx) - std::labs(h - cy) : w;
    long score = fit * 64 + std::min(EntryDepth(p, n, e), 63L);
    if (i == 0 || score > bestScore) bestScore = score, best = i;
  }
  return best;
}

// The image of the directory entry nearest to cx x cy, or null when the directory or the entry
// does not fit the file.
const std::uint8_t* IcoImage(const std::uint8_t* p, std::size_t n, int cx, int cy, std::size_t* size) {
  if (n < 6 || U16(p) != 0 || (U16(p + 2) != 1 && U16(p + 2) != 2)) return nullptr;
  std::size_t count = U16(p + 4);
  if (count == 0 || 6 + count * 16 > n) return nullptr;
  const std::uint8_t* e = p + 6 + BestEntry(p, n, count, cx, cy) * 16;
  std::uint32_t bytes = U32(e + 8), off = U32(e + 12);
  if (off >= n || bytes > n - off) return nullptr;
  *size = bytes;
  return p + off;
}

// An icon image's DIB: its colour half as a 32-bit section, and its AND mask when the file holds
// it whole (rows bottom-up, 1 = transparent).
struct IconDib {
  HBITMAP colour = nullptr;
  long w = 0, rows = 0;
  const std::uint8_t* mask = nullptr;
  std::size_t maskStride = 0;
  bool Masked(long x, long y) const {
    const std::uint8_t* row = mask + maskStride * static_cast<std::size_t>(rows - 1 - y);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
};

bool ReadIconDib(const std::uint8_t* d, std::size_t size, IconDib* out) {
  if (size < 40) return false;
  long h2 = static_cast<std::int32_t>(U32(d + 8));
  long w = static_cast<std::int32_t>(U32(d + 4));
  long rows = std::labs(h2) / 2;
  if (rows <= 0) return false;
  out->colour = FromDib(d, size, nullptr, 0, rows);
  if (!out->colour) return false;
  out->w = w;
  out->rows = rows;
  // The AND mask follows the colour rows.
  int bpp = U16(d + 14);
  std::uint32_t used = U32(d + 32);
  std::size_t colors = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  std::size_t maskAt = U32(d) + colors * 4 + static_cast<std::size_t>(DibStride(w, bpp)) * rows;
  out->maskStride = static_cast<std::size_t>(DibStride(w, 1));
  if (maskAt + out->maskStride * rows <= size) out->mask = d + maskAt;
  return true;
}

// A PNG as an icon keeps it, decoded once into the icon's image: the file's colours beside their alpha,
// which alone says what shows (nothing is masked).
HICON IconFromPng(const std::uint8_t* p, std::size_t n) {
  Image img;
  const bool ok = DecodePngInto(p, n, PngWords::kStraight,
                                [&img](std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t*>* rows) {
                                  img.w = static_cast<int>(w);
                                  img.h = static_cast<int>(h);
                                  img.px.assign(static_cast<std::size_t>(w) * h, 0);
                                  rows->resize(h);
                                  for (std::uint32_t y = 0; y < h; ++y)
                                    (*rows)[y] = reinterpret_cast<std::uint8_t*>(img.px.data() + std::size_t{y} * w);
                                  return true;
                                });
  if (!ok) return nullptr;
  img.alpha = HasAlpha(img);
  return NewIcon(std::move(img));
}

HICON FromIco(const std::uint8_t* p, std::size_t n, int cx, int cy) {
  std::size_t size = 0;
  const std::uint8_t* d = IcoImage(p, n, cx, cy, &size);
  if (!d) return nullptr;
  if (IsPng(d, size)) return IconFromPng(d, size);
  IconDib dib;
  if (!ReadIconDib(d, size, &dib)) return nullptr;
  Image img = ImageFromBitmaps(LookupBitmap(dib.colour), nullptr);
  DeleteObject(dib.colour);
  if (!img.alpha && dib.mask) {
    for (long y = 0; y < dib.rows; ++y)
      for (long x = 0; x < dib.w; ++x) img.clear[static_cast<std::size_t>(y) * dib.w + x] = dib.Masked(x, y);
  }
  return NewIcon(std::move(img));
}

bool AnyAlpha(const std::uint32_t* px, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (px[i] >> 24) return true;
  }
  return false;
}

// What a straight channel of a pixel becomes under its alpha as an icon draws it: colour x alpha / 255
// rounded down.
AlphaChannels MakeIconChannels() {
  AlphaChannels t{};
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t c = 0; c < 256; ++c) t[a][c] = static_cast<std::uint8_t>(c * a / 255);
  }
  return t;
}

const AlphaChannels& IconChannels() {
  static const AlphaChannels table = MakeIconChannels();
  return table;
}

// The icon image in place as an icon handle draws it over nothing: pixels with alpha of their own
// weighed by it (`channels`; null when they came weighed), else opaque where the mask, if any, lets
// them show and 0 where it does not.
void AsIconDraws(HBITMAP bitmap, const AlphaChannels* channels, const IconDib* dib) {
  BitmapObj* b = LookupBitmap(bitmap);
  if (!b) return;
  auto* px = reinterpret_cast<std::uint32_t*>(b->Bits());
  const std::size_t count = static_cast<std::size_t>(b->width) * b->height;
  if (AnyAlpha(px, count)) {
    if (!channels) return;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t v = px[i], a = v >> 24;
      const auto& under = (*channels)[a];
      px[i] = (a << 24) | (std::uint32_t{under[(v >> 16) & 0xFF]} << 16) |
              (std::uint32_t{under[(v >> 8) & 0xFF]} << 8) | under[v & 0xFF];
    }
    return;
  }
  for (int y = 0; y < b->height; ++y) {
    std::uint32_t* row = px + static_cast<std::size_t>(y) * b->width;
    for (int x = 0; x < b->width; ++x)
      row[x] = dib && dib->mask && dib->Masked(x, y) ? 0 : 0xFF000000u | row[x];
  }
}

}  // namespace

HBITMAP GdiLoadBitmapMemory(const void* data, std::size_t size) {
  auto* p = static_cast<const std::uint8_t*>(data);
  if (!p) return nullptr;
  if (IsPng(p, size)) return DecodePng(p, size);
  return FromBmp(p, size);
}

HBITMAP GdiLoadBitmapFile(const char* path) {
  Bytes b;
  if (!ReadFile(path, b)) return nullptr;
  return GdiLoadBitmapMemory(b.data(), b.size());
}

HICON GdiLoadIconMemory(const void* data, std::size_t size) { return GdiLoadIconMemorySized(data, size, 0, 0); }

HICON GdiLoadIconMemorySized(const void* data, std::size_t size, int cx, int cy) {
  auto* p = static_cast<const std::uint8_t*>(data);
  if (!p) return nullptr;
  if (size >= 4 && U16(p) == 0 && (U16(p + 2) == 1 || U16(p + 2) == 2)) return FromIco(p, size, cx, cy);
  if (IsPng(p, size)) return IconFromPng(p, size);
  HBITMAP b = GdiLoadBitmapMemory(p, size);
  if (!b) return nullptr;
  HICON icon = NewIcon(StraightAlpha(b));
  DeleteObject(b);
  return icon;
}

HBITMAP GdiLoadIconBitmapMemorySized(const void* data, std::size_t size, int cx, int cy) {
  auto* p = static_cast<const std::uint8_t*>(data);
  if (!p) return nullptr;
  std::size_t bytes = 0;
  const std::uint8_t* d = IcoImage(p, size, cx, cy, &bytes);
  if (!d) return nullptr;
  if (IsPng(d, bytes)) {
    // Weighed as each row arrives.
    HBITMAP b = DecodePng(d, bytes, &IconChannels());
    if (b) AsIconDraws(b, nullptr, nullptr);
    return b;
  }
  IconDib dib;
  if (!ReadIconDib(d, bytes, &dib)) return nullptr;
  AsIconDraws(dib.colour, &IconChannels(), &dib);
  return dib.colour;
}

HICON GdiLoadIconFile(const char* path) {
  Bytes b;
  if (!ReadFile(path, b)) return nullptr;
  return GdiLoadIconMemory(b.data(), b.size());
}

namespace {

BOOL SavePng(int w, int h, const std::function<std::uint32_t(int, int)>& pixel, const char* path) {
  if (!path) return FALSE;
  cairo_surface_t* s = NewImageSurface(CAIRO_FORMAT_RGB24, w, h);
  if (s == nullptr) return FALSE;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | pixel(x, y);
  }
  cairo_surface_mark_dirty(s);
  cairo_status_t st = cairo_surface_write_to_png(s, path);
  cairo_surface_destroy(s);
  return st == CAIRO_STATUS_SUCCESS;
}

}  // namespace

BOOL GdiSaveBitmapPng(HBITMAP bmp, const char* path) {
  BitmapObj* b = LookupBitmap(bmp);
  if (!b) return FALSE;
  Target t = TargetOf(b);
  return SavePng(b->width, b->height, [&](int x, int y) { return t.Get(x, y); }, path);
}

BOOL GdiSaveSurfacePng(GdiSurface* s, const char* path) {
  if (!s) return FALSE;
  std::lock_guard<std::recursive_mutex> g(s->lock);
  return SavePng(s->width, s->height, [&](int x, int y) { return s->Row(y)[x] & 0xFFFFFFu; }, path);
}
