#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/gdi/DibView.h"

using namespace gdi;

namespace gdi {

int DibColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  // Compared unsigned: a huge count from a foreign file must not turn negative.
  const DWORD full = DWORD{1} << h.biBitCount;
  return static_cast<int>(h.biClrUsed ? std::min(h.biClrUsed, full) : full);
}

DibView ViewDib(const BITMAPINFO* bmi, const void* bits) {
  DibView v;
  if (!bmi || !bits) return v;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return v;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return v;
  long height = std::labs(h.biHeight);
  long stride = DibStride(h.biWidth, bpp);
  auto* base = static_cast<std::uint8_t*>(const_cast<void*>(bits));
  v.t.w = h.biWidth;
  v.t.h = static_cast<int>(height);
  v.t.bpp = bpp;
  if (h.biHeight < 0) {
    v.t.bits = base;
    v.t.pitch = stride;
  } else {
    v.t.bits = base + stride * (height - 1);
    v.t.pitch = -stride;
  }
  const auto* table = reinterpret_cast<const std::uint8_t*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) {
    std::memcpy(v.t.masks, table, sizeof(v.t.masks));
  }
  int n = DibColorCount(h);
  v.colors.resize(n);
  if (n) std::memcpy(v.colors.data(), table, n * sizeof(RGBQUAD));
  v.t.pal = v.colors.empty() ? nullptr : v.colors.data();
  v.t.npal = n;
  v.t.mono = bpp == 1 && n == 2 && (v.colors[0].rgbRed | v.colors[0].rgbGreen | v.colors[0].rgbBlue) == 0 &&
             (v.colors[1].rgbRed & v.colors[1].rgbGreen & v.colors[1].rgbBlue) == 255;
  v.ok = true;
  return v;
}

}  // namespace gdi

namespace {

std::unique_ptr<BitmapObj> NewDdb(int w, int h, int bpp) {
  auto b = std::make_unique<BitmapObj>();
  b->width = w;
  b->height = h;
  b->bpp = bpp;
  b->monoDdb = bpp == 1;
  if (bpp == 1) b->colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  b->storage.assign(static_cast<std::size_t>(b->WidthBytes()) * h, 0);
  return b;
}

// A default colour table for a depth the caller asks for without giving one.
std::vector<RGBQUAD> DefaultTable(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (bpp == 4) {
    static const BYTE k[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                  {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : k) t.push_back({c[2], c[1], c[0], 0});
    return t;
  }
  for (int i = 0; i < 256; ++i) {  // 6x6x6 cube then greys
    if (i < 216) t.push_back({BYTE((i % 6) * 51), BYTE(((i / 6) % 6) * 51), BYTE((i / 36) * 51), 0});
    else t.push_back({BYTE((i - 216) * 6), BYTE((i - 216) * 6), BYTE((i - 216) * 6), 0});
  }
  return t;
}

}  // namespace

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
  if (w < 0 || h < 0 || planes != 1) return nullptr;
  if (w == 0 || h == 0) w = h = 1, bpp = 1;
  int depth = bpp <= 1 ? 1 : 32;
  auto b = NewDdb(w, h, depth);
  if (bits && static_cast<int>(bpp) == depth) {
    // Caller rows are WORD aligned; ours DWORD aligned.
    long src = ((w * depth + 15) / 16) * 2;
    for (int y = 0; y < h; ++y) std::memcpy(b->Row(y), static_cast<const BYTE*>(bits) + src * y, src);
  }
  return NewBitmap(std::move(b));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC h, int w, int hgt) {
  DcObj* dc = LookupDc(h);
  if (!dc || w < 0 || hgt < 0) return nullptr;
  if (w == 0 || hgt == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  // A memory DC still holding its monochrome bitmap makes monochrome bitmaps.
  bool mono = dc->memory && dc->st.bitmap && dc->st.bitmap->bpp == 1;
  if (static_cast<long long>(w) * hgt > (1LL << 28)) return nullptr;
  return NewBitmap(NewDdb(w, hgt, mono ? 1 : 32));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!bmi) return nullptr;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return nullptr;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return nullptr;
  long height = std::labs(h.biHeight);
  if (static_cast<long long>(h.biWidth) * height > (1LL << 28)) return nullptr;
  auto b = std::make_unique<BitmapObj>();
  b->dib = true;
  b->width = h.biWidth;
  b->height = static_cast<int>(height);
  b->bpp = bpp;
  b->topDown = h.biHeight < 0;
  b->compression = h.biCompression;
  const auto* table = reinterpret_cast<const std::uint8_t*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) std::memcpy(b->masks, table, sizeof(b->masks));
  int n = DibColorCount(h);
  b->colors.resize(n);
  if (n) std::memcpy(b->colors.data(), table, n * sizeof(RGBQUAD));
  b->storage.assign(static_cast<std::size_t>(b->WidthBytes()) * b->height, 0);
  if (bits) *bits = b->Bits();
  return NewBitmap(std::move(b));
}

int SetDIBits(HDC, HBITMAP hbmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT) {
  BitmapObj* bmp = LookupBitmap(hbmp);
  if (!bmp || !bits || !bmi) return 0;
  // The caller's buffer holds `lines` rows starting at DIB row `start`.
  DibView full = ViewDib(bmi, bits);
  if (!full.ok) return 0;
  long total = std::labs(bmi->bmiHeader.biHeight);
  bool bottomUp = bmi->bmiHeader.biHeight > 0;
  if (start >= static_cast<UINT>(total)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(total) - start);
  DibView v = full;
  v.t.h = static_cast<int>(lines);
  long stride = DibStride(bmi->bmiHeader.biWidth, bmi->bmiHeader.biBitCount);
  auto* base = static_cast<std::uint8_t*>(const_cast<void*>(bits));
  v.t.bits = bottomUp ? base + stride * (lines - 1) : base;
  v.t.pitch = bottomUp ? -stride : stride;
  v.t.pal = v.colors.empty() ? nullptr : v.colors.data();
  Target dst = TargetOf(bmp);
  int w = std::min(v.t.w, dst.w);
  for (UINT i = 0; i < lines; ++i) {
    // Row i of the buffer (display order) is DIB row start + lines - 1 - i for bottom-up data.
    long dibRow = bottomUp ? start + (lines - 1 - i) : start + i;
    long y = bottomUp ? total - 1 - dibRow : dibRow;
    if (y < 0 || y >= dst.h) continue;
    for (int x = 0; x < w; ++x) dst.Put(x, static_cast<int>(y), v.t.Get(x, static_cast<int>(i)));
  }
  return static_cast<int>(lines);
}

int GetDIBits(HDC, HBITMAP hbmp, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT) {
  BitmapObj* bmp = LookupBitmap(hbmp);
  if (!bmp || !bmi) return 0;
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (!bits) {
    if (h.biBitCount == 0) {
      h.biWidth = bmp->width;
      h.biHeight = bmp->height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(bmp->bpp);
      h.biCompression = bmp->compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
      h.biClrUsed = 0;
    }
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * std::labs(h.biHeight));
    return bmp->height;
  }
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (bpp <= 8) {
    std::vector<RGBQUAD> table = (bmp->bpp == bpp && !bmp->colors.empty()) ? bmp->colors : DefaultTable(bpp);
    table.resize(1u << bpp);
    std::memcpy(bmi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    h.biClrUsed = 0;
  }
  h.biWidth = bmp->width;
  if (h.biHeight == 0) h.biHeight = bmp->height;
  bool bottomUp = h.biHeight > 0;
  long total = bmp->height;
  if (start >= static_cast<UINT>(total)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(total) - start);
  long stride = DibStride(bmp->width, bpp);
  DibView v = ViewDib(bmi, bits);
  if (!v.ok) return 0;
  v.t.h = static_cast<int>(lines);
  auto* base = static_cast<std::uint8_t*>(bits);
  v.t.bits = bottomUp ? base + stride * (lines - 1) : base;
  v.t.pitch = bottomUp ? -stride : stride;
  v.t.pal = v.colors.empty() ? nullptr : v.colors.data();
  Target src = TargetOf(bmp);
  for (UINT i = 0; i < lines; ++i) {
    long dibRow = bottomUp ? start + (lines - 1 - i) : start + i;
    long y = bottomUp ? total - 1 - dibRow : dibRow;
    for (int x = 0; x < src.w; ++x) {
      std::uint32_t p = src.Get(x, static_cast<int>(y));
      if (bpp == 32 && !v.t.masks[0]) {
        // A DIB section's fourth byte is the caller's and comes back; a device bitmap reads as 0.
        v.t.Row32(static_cast<int>(i))[x] = bmp->dib && bmp->bpp == 32 && !bmp->masks[0]
                                                ? reinterpret_cast<std::uint32_t*>(bmp->Row(static_cast<int>(y)))[x]
                                                : p;
      } else {
        v.t.Put(x, static_cast<int>(i), p);
      }
    }
  }
  h.biSizeImage = static_cast<DWORD>(stride * std::labs(h.biHeight));
  return static_cast<int>(lines);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (!bih) return nullptr;
  HBITMAP b = CreateBitmap(bih->biWidth, static_cast<int>(std::labs(bih->biHeight)), 1,
                           bih->biBitCount == 1 ? 1 : 32, nullptr);
  if (b && (init & CBM_INIT) && bits && bmi) {
    SetDIBits(dc, b, 0, static_cast<UINT>(std::labs(bmi->bmiHeader.biHeight)), bits, bmi, usage);
  }
  return b;
}

LONG GetBitmapBits(HBITMAP hbmp, LONG bytes, LPVOID bits) {
  BitmapObj* bmp = LookupBitmap(hbmp);
  if (!bmp) return 0;
  long src = ((bmp->width * bmp->bpp + 15) / 16) * 2;
  long total = src * bmp->height;
  if (!bits) return total;
  long n = std::min<long>(bytes, total);
  for (long off = 0, y = 0; off < n; off += src, ++y) {
    std::memcpy(static_cast<BYTE*>(bits) + off, bmp->Row(static_cast<int>(y)), std::min(src, n - off));
  }
  return n;
}

LONG SetBitmapBits(HBITMAP hbmp, DWORD bytes, const void* bits) {
  BitmapObj* bmp = LookupBitmap(hbmp);
  if (!bmp || !bits) return 0;
  long src = ((bmp->width * bmp->bpp + 15) / 16) * 2;
  long n = std::min<long>(bytes, src * bmp->height);
  for (long off = 0, y = 0; off < n; off += src, ++y) {
    std::memcpy(bmp->Row(static_cast<int>(y)), static_cast<const BYTE*>(bits) + off, std::min(src, n - off));
  }
  return n;
}

BOOL GetBitmapDimensionEx(HBITMAP hbmp, LPSIZE size) {
  if (!LookupBitmap(hbmp) || !size) return FALSE;
  *size = {0, 0};
  return TRUE;
}

BOOL GdiFlush() { return TRUE; }

namespace {

BitmapObj* TableBitmap(HDC h) {
  DcObj* dc = LookupDc(h);
  if (!dc || !dc->memory || !dc->st.bitmap || !dc->st.bitmap->dib || dc->st.bitmap->bpp > 8) return nullptr;
  return dc->st.bitmap;
}

}  // namespace

UINT GetDIBColorTable(HDC h, UINT start, UINT count, RGBQUAD* colors) {
  BitmapObj* b = TableBitmap(h);
  if (!b || !colors || start >= b->colors.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(b->colors.size()) - start);
  std::copy_n(b->colors.begin() + start, n, colors);
  return n;
}

UINT SetDIBColorTable(HDC h, UINT start, UINT count, const RGBQUAD* colors) {
  BitmapObj* b = TableBitmap(h);
  if (!b || !colors) return 0;
  // A section made with fewer entries than its depth allows grows to the full table.
  b->colors.resize(std::size_t{1} << b->bpp, RGBQUAD{0, 0, 0, 0});
  if (start >= b->colors.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(b->colors.size()) - start);
  std::copy_n(colors, n, b->colors.begin() + start);
  return n;
}
