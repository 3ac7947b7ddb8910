#include "platform/display/ClipboardImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/gdi/DibView.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/PackedDib.h"
#include "platform/gdi/PngImage.h"

namespace {

// A PNG decoded once, straight into the packed DIB the clipboard keeps: the pixels its bitmap has
// (premultiplied words), rows bottom-up.
std::string PackedDibOfPng(const std::string& file) {
  std::string dib;
  const auto place = [&dib](std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t*>* rows) {
    const std::size_t stride = std::size_t{w} * 4;
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), static_cast<LONG>(w), static_cast<LONG>(h), 1, 32, BI_RGB,
                                  static_cast<DWORD>(stride * h), 0, 0, 0, 0};
    dib.resize(sizeof header + stride * h);
    std::memcpy(dib.data(), &header, sizeof header);
    auto* pixels = reinterpret_cast<std::uint8_t*>(dib.data()) + sizeof header;
    rows->resize(h);
    for (std::uint32_t y = 0; y < h; ++y) (*rows)[y] = pixels + stride * (h - 1 - y);
    return true;
  };
  if (!gdi::DecodePngInto(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                          gdi::PngWords::kPremultiplied, place))
    return {};
  return dib;
}

}  // namespace

// The pixels the DIB's bitmap holds (a 1-bit DIB's is monochrome, each pixel black or white by its
// brightness), each row converted on its own; 32-bit rows without masks are written as they are.
std::string PngOfPackedDib(const std::string& dib) {
  PackedDibView view;
  if (!ReadPackedDib(dib.data(), dib.size(), &view)) return {};
  const std::vector<BYTE> info = view.Info();
  const gdi::DibView v = gdi::ViewDib(reinterpret_cast<const BITMAPINFO*>(info.data()), view.bits);
  if (!v.ok) return {};
  gdi::Target t = v.t;
  t.pal = v.colors.empty() ? nullptr : v.colors.data();
  const bool asIs = t.bpp == 32 && !t.masks[0];
  const bool mono = t.bpp == 1;
  std::vector<std::uint32_t> words(asIs ? 0 : static_cast<std::size_t>(t.w));
  const gdi::PngRowSource row = [&](std::uint32_t y) -> const std::uint8_t* {
    const int r = static_cast<int>(y);
    if (asIs) return t.bits + t.pitch * r;
    for (int x = 0; x < t.w; ++x) {
      const std::uint32_t c = t.Get(x, r);
      words[static_cast<std::size_t>(x)] = mono ? (gdi::Luma(c) >= 128 * 100 ? 0xFFFFFFu : 0u) : c;
    }
    return reinterpret_cast<const std::uint8_t*>(words.data());
  };
  std::string png;
  if (!gdi::EncodePng(static_cast<std::uint32_t>(t.w), static_cast<std::uint32_t>(t.h), row, &png)) return {};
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
  if (gdi::IsPng(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())) return PackedDibOfPng(file);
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

