/*
 * Turns picture bytes in memory into CPicture objects and draws them. PictureFromMemory looks at
 * the leading bytes in a fixed order (JPEG, GIF, icon, metafile, then the platform bitmap loader)
 * and passes them to the maker for that kind. A JPEG picture keeps a copy of its file and decodes
 * it again on each Render into a temporary section. GIF, icon and other bitmap pictures are
 * decoded once into a section that Render copies, stretches or alpha-blends. ReadResourceBytes
 * finds a module's resource file through its resource table and returns the bytes in two calls:
 * first the size, then a copy.
 */
#include "imaging/Picture.h"

#include <cstdint>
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
  // A negative height makes the rows run top-down, so the first row of the pixel memory is the top
  // of the picture.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A section without pixel memory is deleted, so a caller gets either null or a bitmap with its
  // pixels.
  if (bmp != nullptr && bits == nullptr) {
    DeleteObject(bmp);
    return nullptr;
  }
  *pixels = static_cast<std::uint32_t*>(bits);
  return bmp;
}

// A JPEG picture's rows decoded for drawing: a section of the size it decodes to.
class SectionTarget : public JpegTarget {
 public:
  SectionTarget() : JpegTarget(Layout::kXrgb) {}
  SectionTarget(const SectionTarget&) = delete;
  SectionTarget& operator=(const SectionTarget&) = delete;
  ~SectionTarget() {
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  }
  // The decoder calls this with the decoded size. The returned rows are width * 4 bytes apart, and
  // a failed section returns null.
  BYTE* Rows(UINT width, UINT height, std::size_t* stride) override {
    std::uint32_t* px = nullptr;
    m_bitmap = NewSection(static_cast<int>(width), static_cast<int>(height), &px);
    *stride = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    return reinterpret_cast<BYTE*>(px);
  }
  HBITMAP Bitmap() const { return m_bitmap; }

 private:
  HBITMAP m_bitmap = nullptr;
};

// Only the header is read here: the pixels are decoded when the picture is drawn, at the size it is
// drawn at.
CPicture* FromJpeg(const BYTE* bytes, std::size_t length) {
  UINT w = 0, h = 0;
  if (!ReadJpegMemorySize(bytes, length, &w, &h)) return nullptr;
  // The bytes are copied, so the caller's buffer need not outlive the picture.
  return new CPicture(std::vector<BYTE>(bytes, bytes + length),
                      SIZE{static_cast<LONG>(w), static_cast<LONG>(h)});
}

// The screen is made only once the image's rows have all arrived, and painted straight into.
CPicture* FromGif(const BYTE* bytes, std::size_t length) {
  HBITMAP bmp = nullptr;
  // Unlike SectionTarget, the stride here counts 32-bit pixels, not bytes: a 10-pixel row gives
  // 10.
  const auto screen = [&bmp](int width, int height, std::size_t* stride) {
    std::uint32_t* px = nullptr;
    bmp = NewSection(width, height, &px);
    *stride = static_cast<std::size_t>(width);
    return px;
  };
  bool transparent = false;
  if (!DecodeGifMemory(bytes, length, screen, &transparent)) {
    // On failure a section already made is deleted here. On success it passes to the picture,
    // whose destructor deletes it.
    if (bmp != nullptr) DeleteObject(bmp);
    return nullptr;
  }
  return new CPicture(bmp, transparent);
}

// The icon's image for the standard icon size, decoded once into the form it draws in.
CPicture* FromIcon(const BYTE* bytes, std::size_t length) {
  HBITMAP bmp =
      GdiLoadIconBitmapMemorySized(bytes, length, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  // Icons are always marked transparent, so DrawSection blends them by their alpha.
  return bmp != nullptr ? new CPicture(bmp, true) : nullptr;
}

// Draws a 32-bit section into (0, 0, width, height) of the context; transparent parts of it leave
// the background as it is.
BOOL DrawSection(HDC dc, int width, int height, HBITMAP bitmap, bool transparent) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm)) return FALSE;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bitmap);
  BOOL drawn;
  if (transparent) {
    // AC_SRC_ALPHA blends by each pixel's own alpha, which the platform takes as premultiplied.
    // The constant alpha of 255 leaves that alpha unscaled.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    drawn = AlphaBlend(dc, 0, 0, width, height, src, 0, 0, bm.bmWidth, bm.bmHeight, blend);
  } else if (width == bm.bmWidth && height == bm.bmHeight) {
    drawn = BitBlt(dc, 0, 0, width, height, src, 0, 0, SRCCOPY);
  } else {
    drawn = StretchBlt(dc, 0, 0, width, height, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  // The section is selected out before its context is deleted, so the picture can draw it again
  // later.
  SelectObject(src, old);
  DeleteDC(src);
  return drawn;
}

bool IsIcon(const BYTE* bytes, std::size_t length) {
  // These are the ICO directory's reserved word 0 and type word 1. A cursor file, whose type is 2,
  // does not match.
  return length >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

bool IsPng(const BYTE* bytes, std::size_t length) {
  // This is only used to mark bitmaps from the platform loader as transparent.
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return length >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

const std::map<std::string, std::string>* PathsOfType(const ResourceTable& table, LPCSTR type) {
  // The types are compared as pointers, which matches the integer resource ids. A type given as a
  // string name finds no map.
  if (type == RT_BITMAP) return &table.bitmaps;
  if (type == RT_ICON || type == RT_GROUP_ICON) return &table.icons;
  if (type == RT_CURSOR || type == RT_GROUP_CURSOR) return &table.cursors;
  return nullptr;
}

// The file is sized by seeking to its end. A negative size, more than 64 MB, or a short read gives
// false.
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

CPicture::CPicture(std::vector<BYTE> jpeg, SIZE size) : m_jpeg(std::move(jpeg)), m_jpegSize(size) {}

SIZE CPicture::Himetric() const {
  if (m_metafile) return m_metafile->Himetric();
  SIZE pixels = m_jpegSize;
  if (m_jpeg.empty()) {
    BITMAP bm{};
    if (!GetObject(m_bitmap, sizeof bm, &bm)) return {0, 0};
    pixels = {bm.bmWidth, bm.bmHeight};
  }
  HDC screen = GetDC(nullptr);
  const long dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A resolution of zero would divide by zero, so the size is reported as 0 by 0.
  if (dpiX <= 0 || dpiY <= 0) return {0, 0};
  // The conversion rounds to the nearest unit: 100 pixels at 96 dpi gives (254000 + 48) / 96 =
  // 2646.
  return {static_cast<LONG>((pixels.cx * 2540L + dpiX / 2) / dpiX),
          static_cast<LONG>((pixels.cy * 2540L + dpiY / 2) / dpiY)};
}

BOOL CPicture::Render(HDC dc, int width, int height) const {
  if (m_metafile) {
    m_metafile->Play(dc, width, height);
    return TRUE;
  }
  if (m_jpeg.empty()) return DrawSection(dc, width, height, m_bitmap, m_transparent);
  SectionTarget target;
  // A negative width or height reaches the decoder as 0.
  const auto side = [](int n) { return static_cast<UINT>(n > 0 ? n : 0); };
  if (!DecodeJpegMemoryInto(m_jpeg.data(), m_jpeg.size(), side(width), side(height), &target)) return FALSE;
  // The target's section is deleted when it goes out of scope, so each Render decodes the JPEG
  // again at the size asked for.
  return DrawSection(dc, width, height, target.Bitmap(), false);
}

void CPicture::Release() {
  // The destructor is private, so this is the only way to end a picture.
  delete this;
}

CPicture* PictureFromMemory(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const BYTE*>(data);
  if (bytes == nullptr || length < 2) return nullptr;
  if (bytes[0] == 0xFF && bytes[1] == 0xD8) return FromJpeg(bytes, length);
  if (length >= 4 && std::memcmp(bytes, "GIF8", 4) == 0) return FromGif(bytes, length);
  if (IsIcon(bytes, length)) return FromIcon(bytes, length);
  // CMetafile::Read is tried before the bitmap loader, so bytes it accepts never reach that
  // loader.
  if (std::unique_ptr<CMetafile> metafile = CMetafile::Read(bytes, length)) return new CPicture(std::move(metafile));
  HBITMAP bmp = GdiLoadBitmapMemory(bytes, length);
  if (bmp == nullptr) return nullptr;
  // PNG bitmaps are marked transparent. Other formats from the loader are drawn opaque.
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
  // A 1078-byte .bmp file comes back as 1064 bytes, starting at its info header.
  if (type == RT_BITMAP && bytes.size() >= kBmpFileHeader && bytes[0] == 'B' && bytes[1] == 'M') start = kBmpFileHeader;
  const std::size_t size = bytes.size() - start;
  // Each call reads the file again, so the size query and the copy see the file as it is at each
  // call.
  if (buffer == nullptr) {
    *length = static_cast<DWORD>(size);
    return 1;
  }
  // A buffer that is too small leaves *length unchanged and copies nothing.
  if (*length < size) return 0;
  std::memcpy(buffer, bytes.data() + start, size);
  return 1;
}
