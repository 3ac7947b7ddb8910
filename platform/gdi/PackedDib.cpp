#include "platform/gdi/PackedDib.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DibView.h"
#include "platform/gdi/GdiObjects.h"

namespace {

constexpr SIZE_T kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr SIZE_T kMaskBytes = 3 * sizeof(DWORD);
// Keeps every size computation far from overflow; larger images do not occur on the clipboard.
constexpr LONG kMaxSide = 1 << 15;

bool ValidDepth(WORD bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

SIZE_T RowBytes(LONG width, WORD bits) {
  return static_cast<SIZE_T>(gdi::DibStride(width, bits));
}

}  // namespace

std::vector<BYTE> PackedDibView::Info() const {
  std::vector<BYTE> info(kHeaderBytes + table.size() + sizeof(RGBQUAD));
  std::memcpy(info.data(), &header, kHeaderBytes);
  if (!table.empty()) std::memcpy(info.data() + kHeaderBytes, table.data(), table.size());
  return info;
}

bool ReadPackedDib(const void* data, SIZE_T size, PackedDibView* out) {
  if (!data || !out || size < kHeaderBytes) return false;
  const auto* block = static_cast<const BYTE*>(data);
  BITMAPINFOHEADER h;
  std::memcpy(&h, block, kHeaderBytes);
  if (h.biSize < kHeaderBytes || h.biSize > size || !ValidDepth(h.biBitCount)) return false;
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || std::labs(h.biHeight) > kMaxSide)
    return false;
  const bool fields = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
  if (h.biCompression != BI_RGB && !fields) return false;
  SIZE_T offset = h.biSize;
  std::vector<BYTE> table;
  if (fields) {
    // A 40-byte header is followed by the masks; longer headers carry them at the same place inside.
    if (kHeaderBytes + kMaskBytes > size) return false;
    table.assign(block + kHeaderBytes, block + kHeaderBytes + kMaskBytes);
    if (h.biSize == kHeaderBytes) offset += kMaskBytes;
  }
  const SIZE_T colours = static_cast<SIZE_T>(gdi::DibColorCount(h));
  if (offset + colours * sizeof(RGBQUAD) > size) return false;
  table.insert(table.end(), block + offset, block + offset + colours * sizeof(RGBQUAD));
  offset += colours * sizeof(RGBQUAD);
  const SIZE_T pixels = RowBytes(h.biWidth, h.biBitCount) * static_cast<SIZE_T>(std::labs(h.biHeight));
  if (pixels > size - offset) return false;
  h.biSize = kHeaderBytes;
  h.biClrUsed = static_cast<DWORD>(colours);
  h.biSizeImage = static_cast<DWORD>(pixels);
  out->header = h;
  out->table = std::move(table);
  out->bits = block + offset;
  out->pixelOffset = offset;
  out->pixelBytes = pixels;
  return true;
}

HGLOBAL PackedDibFromBitmap(HBITMAP bmp) {
  BITMAP bm{};
  if (!bmp || !GetObject(bmp, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  const WORD bits = bm.bmBitsPixel == 1 ? 1 : 32;
  const SIZE_T colours = bits == 1 ? 2 : 0;
  const SIZE_T pixels = RowBytes(bm.bmWidth, bits) * static_cast<SIZE_T>(bm.bmHeight);
  const SIZE_T infoBytes = kHeaderBytes + colours * sizeof(RGBQUAD);
  HGLOBAL mem = GlobalAlloc(GHND, infoBytes + pixels);
  auto* block = static_cast<BYTE*>(GlobalLock(mem));
  if (!block) {
    GlobalFree(mem);
    return nullptr;
  }
  // GetDIBits writes a full colour table after the header, so it works on a scratch header.
  std::vector<BYTE> info(kHeaderBytes + 256 * sizeof(RGBQUAD));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = kHeaderBytes;
  h->biWidth = bm.bmWidth;
  h->biHeight = bm.bmHeight;
  h->biPlanes = 1;
  h->biBitCount = bits;
  h->biCompression = BI_RGB;
  const int rows = GetDIBits(nullptr, bmp, 0, static_cast<UINT>(bm.bmHeight), block + infoBytes,
                             reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  h->biClrUsed = 0;
  h->biSizeImage = static_cast<DWORD>(pixels);
  std::memcpy(block, info.data(), infoBytes);
  GlobalUnlock(mem);
  if (rows != bm.bmHeight) {
    GlobalFree(mem);
    return nullptr;
  }
  return mem;
}

HBITMAP BitmapFromPackedDib(const void* data, SIZE_T size) {
  PackedDibView dib;
  if (!ReadPackedDib(data, size, &dib)) return nullptr;
  const std::vector<BYTE> info = dib.Info();
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  return CreateDIBitmap(nullptr, &bmi->bmiHeader, CBM_INIT, dib.bits, bmi, DIB_RGB_COLORS);
}
