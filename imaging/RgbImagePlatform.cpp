// Conversions between the 24-bit image and the drawing layer's bitmaps, files and regions.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/RgbImage.h"
#include "platform/afx/Resources.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Path.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"

namespace {

struct ScreenDc {
  HDC dc = GetDC(nullptr);
  ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

BITMAPINFOHEADER BottomUpHeader(const CRgbImage* image) {
  BITMAPINFOHEADER h;
  CRgbImage::GetInfoHeader(image, &h);
  h.biHeight = image->height;
  return h;
}

}  // namespace

void CRgbImage::GetInfoHeader(const CRgbImage* image, BITMAPINFOHEADER* header) {
  std::memset(header, 0, sizeof(*header));
  header->biSize = 40;
  header->biWidth = image->width;
  header->biHeight = -image->height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(image->ImageSize());
}

HBITMAP CRgbImage::MakeBitmap(const CRgbImage* image, RECT* part) {
  if (part) {
    CRgbImage piece(part->right - part->left, part->bottom - part->top);
    Blit(&piece, 0, 0, image, part, 0);
    return MakeBitmap(&piece, nullptr);
  }
  BITMAPINFOHEADER h;
  GetInfoHeader(image, &h);
  ScreenDc screen;
  return CreateDIBitmap(screen.dc, &h, CBM_INIT, image->pixels, reinterpret_cast<const BITMAPINFO*>(&h),
                        DIB_RGB_COLORS);
}

void CRgbImage::DrawStretched(HDC dc, const RECT* dst, const CRgbImage* image, int x, int y) {
  SetStretchBltMode(dc, COLORONCOLOR);
  if (x == 0 && y == 0) {
    // The part is the whole image: drawn from its own rows, with no bitmap made of them.
    BITMAPINFOHEADER h;
    GetInfoHeader(image, &h);
    StretchDIBits(dc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, 0, 0, image->width,
                  image->height, image->pixels, reinterpret_cast<const BITMAPINFO*>(&h), DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  RECT part{x, y, x + image->width, y + image->height};
  HBITMAP bmp = MakeBitmap(image, &part);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  StretchBlt(dc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, mem, 0, 0, image->width,
             image->height, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

void CRgbImage::DrawAt(HDC dc, const RECT* dst, const CRgbImage* image, int x, int y) {
  RECT part{x, y, x + (dst->right - dst->left), y + (dst->bottom - dst->top)};
  HBITMAP bmp = MakeBitmap(image, &part);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(dc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

CRgbImage* CRgbImage::FromBitmap(HBITMAP bmp) {
  BITMAP bm{};
  if (!GetObject(bmp, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  auto image = std::make_unique<CRgbImage>(bm.bmWidth, bm.bmHeight);
  BITMAPINFOHEADER h = BottomUpHeader(image.get());
  ScreenDc screen;
  if (GetDIBits(screen.dc, bmp, 0, image->height, image->pixels, reinterpret_cast<BITMAPINFO*>(&h),
                DIB_RGB_COLORS) <= 0)
    return nullptr;
  Flip(image.get(), 2);
  return image.release();
}

CRgbImage* CRgbImage::FromBitmapFixed(HBITMAP bmp) {
  // The bitmap's top-left 320 x 240 pixels go through a bitmap of exactly that size, so a larger
  // bitmap can never write past the fixed image.
  constexpr int kW = 320, kH = 240;
  BITMAP bm{};
  if (!GetObject(bmp, sizeof(bm), &bm)) return nullptr;
  ScreenDc screen;
  HBITMAP fixed = CreateCompatibleBitmap(screen.dc, kW, kH);
  HDC src = CreateCompatibleDC(screen.dc), dst = CreateCompatibleDC(screen.dc);
  HGDIOBJ oldSrc = SelectObject(src, bmp), oldDst = SelectObject(dst, fixed);
  BitBlt(dst, 0, 0, kW, kH, src, 0, 0, SRCCOPY);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  CRgbImage* image = FromBitmap(fixed);
  DeleteObject(fixed);
  return image;
}

CRgbImage* CRgbImage::CaptureDC(HDC dc, const RECT* rc) {
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, dc, rc->left, rc->top, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  CRgbImage* image = FromBitmap(bmp);
  DeleteObject(bmp);
  return image;
}

CRgbImage* CRgbImage::CaptureScreen(HDC dc, const RECT* rc, int xOffset, int yOffset) {
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, dc, rc->left, rc->top, SRCCOPY);
  HCURSOR cursor = GetCursor();
  POINT pt{0, 0};
  ICONINFO ii{};
  if (cursor && GetCursorPos(&pt) && GetIconInfo(cursor, &ii)) {
    DrawIconEx(mem, pt.x - static_cast<int>(ii.xHotspot) - xOffset,
               pt.y - static_cast<int>(ii.yHotspot) - yOffset, cursor, 0, 0, 0, nullptr,
               DI_NORMAL | DI_COMPAT);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  CRgbImage* image = FromBitmap(bmp);
  DeleteObject(bmp);
  return image;
}

CRgbImage* CRgbImage::LoadBitmapImage(HINSTANCE module, const char* name, int flags) {
  if (!name || !(flags & 3)) return nullptr;
  HBITMAP bmp = (flags & 1) ? GdiLoadBitmapFile(PathToNative(name).c_str()) : LoadBitmapA(module, name);
  if (!bmp) return nullptr;
  CRgbImage* image = FromBitmap(bmp);
  DeleteObject(bmp);
  return image;
}

BOOL CRgbImage::SaveBmp(CRgbImage* image, const char* path) {
  BITMAPINFOHEADER info = BottomUpHeader(image);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfSize = static_cast<DWORD>(image->ImageSize() + 54);
  file.bfOffBits = 54;
  Flip(image, 2);
  FILE* f = PlatformFopen(path, "wb");
  if (!f) return EOF;
  bool ok = std::fwrite(&file, 14, 1, f) == 1 && std::fwrite(&info, 40, 1, f) == 1 &&
            std::fwrite(image->pixels, 1, image->ImageSize(), f) == image->ImageSize();
  int closed = std::fclose(f);
  return ok ? closed : EOF;
}

int CRgbImage::CopyPixelsBottomUp(CRgbImage* image, BYTE* buffer, int length) {
  if (length < 0 || static_cast<std::size_t>(length) < image->ImageSize()) return -1;
  Flip(image, 2);
  std::memcpy(buffer, image->pixels, image->ImageSize());
  return static_cast<int>(image->ImageSize());
}

BOOL CRgbImage::CopyToClipboard(CRgbImage* image, HWND owner) {
  const BITMAPINFOHEADER info = BottomUpHeader(image);
  Flip(image, 2);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof(info) + image->ImageSize());
  auto* block = static_cast<BYTE*>(GlobalLock(mem));
  if (!block) {
    GlobalFree(mem);
    return FALSE;
  }
  std::memcpy(block, &info, sizeof(info));
  if (image->ImageSize()) std::memcpy(block + sizeof(info), image->pixels, image->ImageSize());
  GlobalUnlock(mem);
  if (!OpenClipboard(owner)) {
    GlobalFree(mem);
    return FALSE;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_DIB, mem) != nullptr;
  if (!taken) GlobalFree(mem);
  CloseClipboard();
  return taken;
}

namespace {

// Adds the collected rectangles to the region built so far.
void FlushRects(HRGN& total, std::vector<RECT>& rects) {
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER rd{};
  rd.dwSize = sizeof(RGNDATAHEADER);
  rd.iType = RDH_RECTANGLES;
  rd.nCount = static_cast<DWORD>(rects.size());
  std::memcpy(data.data(), &rd, sizeof(rd));
  if (!rects.empty())
    std::memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  HRGN part =
      ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
  rects.clear();
  if (!total) {
    total = part;
    return;
  }
  if (part) {
    CombineRgn(total, total, part, RGN_OR);
    DeleteObject(part);
  }
}

}  // namespace

HRGN CRgbImage::RegionFromKeyColour(const CRgbImage* image, int x, int y) {
  constexpr std::size_t kBatch = 2000;
  const DWORD key = GetKeyColour();
  std::vector<RECT> rects;
  rects.reserve(100);
  HRGN total = nullptr;
  for (int row = 0; row < image->height; ++row) {
    for (int i = 0; i < image->width;) {
      while (i < image->width && RgbPixel::GetRgb(image->At(i, row)) == key) ++i;
      if (i >= image->width) break;
      int start = i;
      while (i < image->width && RgbPixel::GetRgb(image->At(i, row)) != key) ++i;
      rects.push_back({x + start, y + row, x + i, y + row + 1});
      if (rects.size() == kBatch) FlushRects(total, rects);
    }
  }
  FlushRects(total, rects);
  return total;
}
