#include "imaging/TransBitmap.h"

#include <cstring>
#include <vector>

BOOL CPictureBitmap::Attach(HBITMAP bmp) {
  if (m_hObject || !bmp) return FALSE;
  m_hObject = bmp;
  return TRUE;
}

HBITMAP CPictureBitmap::Detach() {
  HBITMAP bmp = m_hObject;
  m_hObject = nullptr;
  return bmp;
}

BOOL CPictureBitmap::DeleteObject() {
  if (!m_hObject) return FALSE;
  ::DeleteObject(Detach());
  return TRUE;
}

int CPictureBitmap::GetBitmap(BITMAP* bm) const { return GetObject(m_hObject, sizeof(BITMAP), bm); }

namespace {

// A memory context with the bitmap selected for the lifetime of the object.
class SelectedBitmap {
 public:
  SelectedBitmap(HDC like, HBITMAP bmp) : dc_(CreateCompatibleDC(like)), old_(SelectObject(dc_, bmp)) {}
  ~SelectedBitmap() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

int CTransBitmap::Draw(HDC dc, int x, int y, const RECT* src) {
  BITMAP bm{};
  GetBitmap(&bm);
  RECT whole{0, 0, bm.bmWidth, bm.bmHeight};
  const RECT& r = src ? *src : whole;
  SelectedBitmap mem(dc, m_hObject);
  BitBlt(dc, x, y, r.right - r.left, r.bottom - r.top, mem.dc(), r.left, r.top, SRCCOPY);
  return 1;
}

int CTransBitmap::DrawInRect(HDC dc, const RECT* dst) {
  SelectedBitmap mem(dc, m_hObject);
  BitBlt(dc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, mem.dc(), 0, 0, SRCCOPY);
  return 1;
}

int CTransBitmap::DrawKeyed(HDC dc, int x, int y, const RECT* src, COLORREF key, BOOL transparent) {
  // The keyed form needs a source rectangle; without one the plain copy of the whole bitmap is drawn.
  if (!transparent || !src) return Draw(dc, x, y, src);
  DrawTransparentBitmap(dc, x, y, src->right - src->left, src->bottom - src->top, m_hObject, src->left, src->top,
                        key, nullptr);
  return 1;
}

int CTransBitmap::DrawTransparent(HDC dc, int x, int y, COLORREF key) {
  BITMAP bm{};
  GetBitmap(&bm);
  DrawTransparentBitmap(dc, x, y, bm.bmWidth, bm.bmHeight, m_hObject, 0, 0, key, nullptr);
  return 1;
}

int CTransBitmap::StretchDraw(HDC dc, const RECT* dst, const RECT* src) {
  if (!dst) return 0;
  SetStretchBltMode(dc, COLORONCOLOR);
  SelectedBitmap mem(dc, m_hObject);
  if (src) {
    StretchBlt(dc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, mem.dc(), src->left,
               src->top, src->right - src->left, src->bottom - src->top, SRCCOPY);
  } else {
    BITMAP bm{};
    GetBitmap(&bm);
    StretchBlt(dc, dst->left, dst->top, dst->right, dst->bottom, mem.dc(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  return 1;
}

int CTransBitmap::StretchDrawWhole(HDC dc, const RECT* placement) {
  BITMAP bm{};
  GetBitmap(&bm);
  SelectedBitmap mem(dc, m_hObject);
  StretchBlt(dc, placement->left, placement->top, placement->right, placement->bottom, mem.dc(), 0, 0, bm.bmWidth,
             bm.bmHeight, SRCCOPY);
  return 1;
}

void DrawTransparentBitmap(HDC dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, COLORREF key,
                           HPALETTE palette) {
  HDC maskDc = CreateCompatibleDC(dst), imageDc = CreateCompatibleDC(dst), srcDc = CreateCompatibleDC(dst);
  HBITMAP image = CreateCompatibleBitmap(dst, w, h);
  HGDIOBJ oldImage = SelectObject(imageDc, image);
  if (palette && (GetDeviceCaps(dst, RASTERCAPS) & RC_PALETTE)) {
    SelectPalette(dst, palette, FALSE);
    RealizePalette(dst);
    SelectPalette(imageDc, palette, FALSE);
  }
  HGDIOBJ oldSrc = SelectObject(srcDc, src);
  BitBlt(imageDc, 0, 0, w, h, srcDc, sx, sy, SRCCOPY);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  SetBkColor(imageDc, key);
  BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);
  SetBkColor(imageDc, RGB(0, 0, 0));
  SetTextColor(imageDc, RGB(255, 255, 255));
  BitBlt(imageDc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
  SetBkColor(dst, RGB(255, 255, 255));
  SetTextColor(dst, RGB(0, 0, 0));
  BitBlt(dst, x, y, w, h, maskDc, 0, 0, SRCAND);
  BitBlt(dst, x, y, w, h, imageDc, 0, 0, SRCPAINT);
  SelectObject(maskDc, oldMask);
  SelectObject(imageDc, oldImage);
  SelectObject(srcDc, oldSrc);
  DeleteObject(mask);
  DeleteObject(image);
  DeleteDC(maskDc);
  DeleteDC(imageDc);
  DeleteDC(srcDc);
}

namespace {

struct RegionHeader {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

bool Opaque(int bits, const BYTE* p, const RGBQUAD* table, DWORD key) {
  DWORD word;
  switch (bits) {
    case 8:
      std::memcpy(&word, &table[*p], 4);
      return word != key;
    case 16:
      return static_cast<WORD>(p[0] | p[1] << 8) != static_cast<WORD>(key);
    case 24:
      return (static_cast<DWORD>(p[0] | p[1] << 8 | p[2] << 16)) != key;
    default:
      std::memcpy(&word, p, 4);
      return word != key;
  }
}

}  // namespace

HRGN CTransBitmap::CreateRegion(COLORREF key) {
  BITMAP bm{};
  if (!GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  RegionHeader info{};
  info.header.biSize = 40;
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  GetDIBits(ic, m_hObject, 0, bm.bmHeight, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  const int bits = info.header.biBitCount;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    DeleteDC(ic);
    return nullptr;
  }
  const long stride = ((static_cast<long>(bm.bmWidth) * bits + 31) / 32) * 4;
  std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * bm.bmHeight + 4);
  info.header.biHeight = bm.bmHeight;
  if (bits == 16 && info.header.biCompression == BI_BITFIELDS) {
    // 16-bit pixels with bit fields are read in the 5-6-5 layout the key is packed in.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.colours, masks, sizeof(masks));
  } else {
    info.header.biCompression = BI_RGB;
  }
  GetDIBits(ic, m_hObject, 0, bm.bmHeight, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteDC(ic);

  DWORD k = static_cast<DWORD>(GetRValue(key)) << 16 | GetGValue(key) << 8 | GetBValue(key);
  if (bits == 16) k = ((GetRValue(key) & 0xF8) << 8) | ((GetGValue(key) & 0xFC) << 3) | (GetBValue(key) >> 3);
  const int bytesPerPixel = bits / 8;

  std::vector<BYTE> data(sizeof(RGNDATAHEADER));
  std::vector<RECT> rects;
  rects.reserve(bm.bmHeight);
  for (int y = 0; y < bm.bmHeight; ++y) {
    const BYTE* row = pixels.data() + static_cast<std::size_t>(stride) * (bm.bmHeight - 1 - y);
    int start = -1;
    for (int x = 0; x < bm.bmWidth; ++x) {
      const bool opaque = Opaque(bits, row + x * bytesPerPixel, info.colours, k);
      if (opaque && start < 0) start = x;
      if (!opaque && start >= 0) rects.push_back({start, y, x, y + 1}), start = -1;
    }
    if (start >= 0) rects.push_back({start, y, bm.bmWidth, y + 1});
  }
  RGNDATAHEADER rd{};
  rd.dwSize = sizeof(RGNDATAHEADER);
  rd.iType = RDH_RECTANGLES;
  rd.nCount = static_cast<DWORD>(rects.size());
  std::memcpy(data.data(), &rd, sizeof(rd));
  data.resize(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!rects.empty()) std::memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}
