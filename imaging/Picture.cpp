#include "imaging/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imaging/GifFile.h"
#include "imaging/JpegMemory.h"
#include "platform/afx/Resources.h"
#include "platform/base/RegularFile.h"
#include "platform/user/Paint.h"
#include "platform/user/SysParams.h"

namespace {

constexpr std::size_t kBmpFileHeader = 14;
// A resource file larger than this is no picture resource of this program.
constexpr long kMostResourceBytes = 64L << 20;

HBITMAP NewSection(int width, int height, std::uint32_t** pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp != nullptr && bits == nullptr) {
    DeleteObject(bmp);
    return nullptr;
  }
  *pixels = static_cast<std::uint32_t*>(bits);
  return bmp;
}

CPicture* FromJpeg(const BYTE* bytes, std::size_t length) {
  UINT w = 0, h = 0;
  std::unique_ptr<BYTE[]> rgb(DecodeJpegMemoryQuietly(bytes, length, &w, &h));
  if (!rgb) return nullptr;
  std::uint32_t* px = nullptr;
  HBITMAP bmp = NewSection(static_cast<int>(w), static_cast<int>(h), &px);
  if (bmp == nullptr) return nullptr;
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    const BYTE* s = rgb.get() + i * 3;
    px[i] = 0xFF000000u | (static_cast<std::uint32_t>(s[0]) << 16) | (static_cast<std::uint32_t>(s[1]) << 8) | s[2];
  }
  return new CPicture(bmp, false);
}

CPicture* FromGif(const BYTE* bytes, std::size_t length) {
  GifPicture gif;
  if (!DecodeGifMemory(bytes, length, &gif)) return nullptr;
  std::uint32_t* px = nullptr;
  HBITMAP bmp = NewSection(gif.width, gif.height, &px);
  if (bmp == nullptr) return nullptr;
  std::memcpy(px, gif.pixels.data(), gif.pixels.size() * sizeof(std::uint32_t));
  return new CPicture(bmp, gif.transparent);
}

// The icon's image for the standard icon size, its mask (or its own alpha) as transparency.
CPicture* FromIcon(const BYTE* bytes, std::size_t length) {
  HICON icon = GdiLoadIconMemorySized(bytes, length, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  if (icon == nullptr) return nullptr;
  ICONINFO info{};
  const BOOL got = GetIconInfo(icon, &info);
  DestroyIcon(icon);
  if (!got) return nullptr;
  BITMAP bm{};
  GetObject(info.hbmColor, sizeof bm, &bm);
  const int w = bm.bmWidth, h = bm.bmHeight;
  const std::size_t count = static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0);
  std::vector<std::uint32_t> colour(count), mask(count);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  const bool read = count > 0 && GetDIBits(screen, info.hbmColor, 0, h, colour.data(), &bi, DIB_RGB_COLORS) == h &&
                    GetDIBits(screen, info.hbmMask, 0, h, mask.data(), &bi, DIB_RGB_COLORS) == h;
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  std::uint32_t* px = nullptr;
  HBITMAP bmp = read ? NewSection(w, h, &px) : nullptr;
  if (bmp == nullptr) return nullptr;
  const bool ownAlpha = std::any_of(colour.begin(), colour.end(), [](std::uint32_t c) { return (c >> 24) != 0; });
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t a = (mask[i] & 0xFFFFFF) != 0 ? 0 : ownAlpha ? colour[i] >> 24 : 255;
    std::uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= (((colour[i] >> shift) & 0xFF) * a / 255) << shift;
    px[i] = out;
  }
  return new CPicture(bmp, true);
}

bool IsIcon(const BYTE* bytes, std::size_t length) {
  return length >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

bool IsPng(const BYTE* bytes, std::size_t length) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return length >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

const std::map<std::string, std::string>* PathsOfType(const ResourceTable& table, LPCSTR type) {
  if (type == RT_BITMAP) return &table.bitmaps;
  if (type == RT_ICON || type == RT_GROUP_ICON) return &table.icons;
  if (type == RT_CURSOR || type == RT_GROUP_CURSOR) return &table.cursors;
  return nullptr;
}

bool ReadWhole(const std::string& utf8Path, std::vector<BYTE>* bytes) {
  FILE* f = FopenRegularFile(utf8Path.c_str(), "rb");
  if (f == nullptr) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMostResourceBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(size));
    ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace

CPicture::CPicture(std::unique_ptr<CMetafile> metafile) : m_metafile(std::move(metafile)) {}

CPicture::~CPicture() {
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

SIZE CPicture::Himetric() const {
  if (m_metafile) return m_metafile->Himetric();
  BITMAP bm{};
  if (!GetObject(m_bitmap, sizeof bm, &bm)) return {0, 0};
  HDC screen = GetDC(nullptr);
  const long dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpiX <= 0 || dpiY <= 0) return {0, 0};
  return {static_cast<LONG>((bm.bmWidth * 2540L + dpiX / 2) / dpiX), static_cast<LONG>((bm.bmHeight * 2540L + dpiY / 2) / dpiY)};
}

BOOL CPicture::Render(HDC dc, int width, int height) const {
  if (m_metafile) {
    m_metafile->Play(dc, width, height);
    return TRUE;
  }
  BITMAP bm{};
  if (!GetObject(m_bitmap, sizeof bm, &bm)) return FALSE;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, m_bitmap);
  BOOL drawn;
  // Transparent parts of a picture leave the background as it is.
  if (m_transparent) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    drawn = AlphaBlend(dc, 0, 0, width, height, src, 0, 0, bm.bmWidth, bm.bmHeight, blend);
  } else if (width == bm.bmWidth && height == bm.bmHeight) {
    drawn = BitBlt(dc, 0, 0, width, height, src, 0, 0, SRCCOPY);
  } else {
    drawn = StretchBlt(dc, 0, 0, width, height, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  SelectObject(src, old);
  DeleteDC(src);
  return drawn;
}

void CPicture::Release() {
  delete this;
}

CPicture* PictureFromMemory(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const BYTE*>(data);
  if (bytes == nullptr || length < 2) return nullptr;
  if (bytes[0] == 0xFF && bytes[1] == 0xD8) return FromJpeg(bytes, length);
  if (length >= 4 && std::memcmp(bytes, "GIF8", 4) == 0) return FromGif(bytes, length);
  if (IsIcon(bytes, length)) return FromIcon(bytes, length);
  if (std::unique_ptr<CMetafile> metafile = CMetafile::Read(bytes, length)) return new CPicture(std::move(metafile));
  HBITMAP bmp = GdiLoadBitmapMemory(bytes, length);
  if (bmp == nullptr) return nullptr;
  return new CPicture(bmp, IsPng(bytes, length));
}

int ReadResourceBytes(LPCSTR name, LPCSTR type, HINSTANCE module, BYTE* buffer, DWORD* length) {
  if (length == nullptr) return 0;
  const ResourceTable* table = AfxModuleResources(module != nullptr ? module : AfxGetInstanceHandle());
  const auto* paths = table != nullptr ? PathsOfType(*table, type) : nullptr;
  if (paths == nullptr) return 0;
  const auto found = paths->find(ResourceKey(name));
  std::vector<BYTE> bytes;
  if (found == paths->end() || !ReadWhole(found->second, &bytes)) return 0;
  std::size_t start = 0;
  if (type == RT_BITMAP && bytes.size() >= kBmpFileHeader && bytes[0] == 'B' && bytes[1] == 'M') start = kBmpFileHeader;
  const std::size_t size = bytes.size() - start;
  if (buffer == nullptr) {
    *length = static_cast<DWORD>(size);
    return 1;
  }
  if (*length < size) return 0;
  std::memcpy(buffer, bytes.data() + start, size);
  return 1;
}
