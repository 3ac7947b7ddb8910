#include "platform/display/ClipboardImage.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/PackedDib.h"

namespace {

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string PngOfPackedDib(const std::string& dib) {
  PackedDibView view;
  if (!ReadPackedDib(dib.data(), dib.size(), &view)) return {};
  HBITMAP bmp = BitmapFromPackedDib(dib.data(), dib.size());
  if (bmp == nullptr) return {};
  const int w = view.header.biWidth, h = std::abs(view.header.biHeight);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  std::string png;
  if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    cairo_surface_flush(img);
    if (GetDIBits(nullptr, bmp, 0, static_cast<UINT>(h), pixels.data(), &bmi, DIB_RGB_COLORS) == h) {
      for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img),
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w) * 4);
      cairo_surface_mark_dirty(img);
      if (cairo_surface_write_to_png_stream(img, AppendPng, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    }
  }
  cairo_surface_destroy(img);
  DeleteObject(bmp);
  return png;
}

std::string BmpOfPackedDib(const std::string& dib) {
  PackedDibView view;
  if (!ReadPackedDib(dib.data(), dib.size(), &view)) return {};
  const std::uint32_t size = static_cast<std::uint32_t>(14 + dib.size());
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + view.pixelOffset);
  std::string file = "BM";
  for (std::uint32_t v : {size, 0u, offset})
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return file + dib;
}

std::string PackedDibOfImage(const std::string& file) {
  HBITMAP bmp = GdiLoadBitmapMemory(file.data(), file.size());
  if (bmp == nullptr) return {};
  HGLOBAL mem = PackedDibFromBitmap(bmp);
  DeleteObject(bmp);
  const auto* p = static_cast<const char*>(GlobalLock(mem));
  std::string dib = p != nullptr ? std::string(p, GlobalSize(mem)) : std::string();
  if (p != nullptr) GlobalUnlock(mem);
  GlobalFree(mem);
  return dib;
}

