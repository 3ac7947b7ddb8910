#include <cstdio>
#include <memory>
#include <vector>

#include "imaging/JpegMemory.h"
#include "imaging/TransBitmap.h"
#include "platform/afx/Resources.h"
#include "platform/base/Path.h"
#include "platform/user/Paint.h"
#include "platform/user/UserConstants.h"

namespace {

constexpr COLORREF kNoBackground = 0xFFFFFFFF;

// A 24-bit section holding packed RGB rows.
HBITMAP SectionFromRgb(const BYTE* rgb, UINT width, UINT height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return bmp;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x) {
      const BYTE* s = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
      BYTE* d = static_cast<BYTE*>(bits) + y * stride + 3 * x;
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  return bmp;
}

HBITMAP PictureFromBytes(const std::vector<BYTE>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    UINT w = 0, h = 0;
    std::unique_ptr<BYTE[]> rgb(DecodeJpegMemoryQuietly(bytes.data(), bytes.size(), &w, &h));
    return rgb ? SectionFromRgb(rgb.get(), w, h) : nullptr;
  }
  return GdiLoadBitmapMemory(bytes.data(), bytes.size());
}

}  // namespace

int CPictureBitmap::RenderBitmap(HBITMAP picture, COLORREF background) {
  BITMAP bm{};
  if (m_hObject || !picture || !GetObject(picture, sizeof(bm), &bm)) return 0;
  HDC desktop = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(desktop);
  if (!mem) {
    ReleaseDC(nullptr, desktop);
    return 0;
  }
  HBITMAP out = CreateCompatibleBitmap(desktop, bm.bmWidth, bm.bmHeight);
  BOOL drawn = FALSE;
  if (out) {
    HGDIOBJ old = SelectObject(mem, out);
    if (background != kNoBackground) {
      RECT all{0, 0, bm.bmWidth, bm.bmHeight};
      HBRUSH brush = CreateSolidBrush(background);
      ::FillRect(mem, &all, brush);
      ::DeleteObject(brush);
    }
    HDC src = CreateCompatibleDC(desktop);
    HGDIOBJ oldSrc = SelectObject(src, picture);
    drawn = BitBlt(mem, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    DeleteDC(src);
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, desktop);
  if (!drawn) {
    if (out) ::DeleteObject(out);
    return 0;
  }
  return Attach(out);
}

int CPictureBitmap::LoadFromResource(WORD id, LPCSTR type, HINSTANCE module, COLORREF background) {
  if (m_hObject) return 0;
  // Only bitmap resources are pictures here.
  if (type != RT_BITMAP) return 0;
  HBITMAP picture = LoadBitmapA(module ? module : AfxGetInstanceHandle(), MAKEINTRESOURCEA(id));
  if (!picture) return 0;
  const int result = RenderBitmap(picture, background);
  ::DeleteObject(picture);
  return result;
}

int CPictureBitmap::LoadFromFile(const char* path, COLORREF background) {
  if (m_hObject || !path) return 0;
  FILE* f = PlatformFopen(path, "rb");
  if (!f) return 0;
  std::vector<BYTE> bytes;
  BYTE chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  if (bytes.empty()) return 0;
  HBITMAP picture = PictureFromBytes(bytes);
  if (!picture) return 0;
  const int result = RenderBitmap(picture, background);
  ::DeleteObject(picture);
  return result;
}
