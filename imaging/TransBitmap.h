// Bitmaps the window-frame skin draws with: plain, stretched and colour-keyed blits, and the
// window region of every pixel that is not the key colour.
#pragma once

#include "platform/gdi/Gdi.h"

class CPicture;

// Holds a device-dependent bitmap handle as the class library's bitmap object would; the handle
// is deleted with the object.
class CPictureBitmap {
 public:
  CPictureBitmap() = default;
  CPictureBitmap(const CPictureBitmap&) = delete;
  CPictureBitmap& operator=(const CPictureBitmap&) = delete;
  virtual ~CPictureBitmap() { DeleteObject(); }

  // Picture loading keeps a screen-compatible copy drawn over the background colour (-1: none).
  // Resources come from the module's registered bitmaps; files may be BMP, PNG, JPEG or GIF
  // pictures. Loading and rendering refuse an object that already holds a bitmap.
  int LoadFromResource(WORD id, LPCSTR type, HINSTANCE module, COLORREF background);
  int LoadFromFile(const char* path, COLORREF background);
  int RenderPicture(CPicture* picture, COLORREF background);

  HBITMAP GetSafeHandle() const { return m_hObject; }
  operator HBITMAP() const { return m_hObject; }  // NOLINT: as the class library's
  BOOL Attach(HBITMAP bmp);
  HBITMAP Detach();
  BOOL DeleteObject();
  int GetBitmap(BITMAP* bm) const;

 protected:
  HBITMAP m_hObject = nullptr;
};

class CTransBitmap : public CPictureBitmap {
 public:
  ~CTransBitmap() override = default;

  int Draw(HDC dc, int x, int y, const RECT* src);
  int DrawInRect(HDC dc, const RECT* dst);
  int DrawKeyed(HDC dc, int x, int y, const RECT* src, COLORREF key, BOOL transparent);
  int DrawTransparent(HDC dc, int x, int y, COLORREF key);
  int StretchDraw(HDC dc, const RECT* dst, const RECT* src);
  int StretchDrawWhole(HDC dc, const RECT* placement);
  HRGN CreateRegion(COLORREF key);
};

void DrawTransparentBitmap(HDC dst, int x, int y, int w, int h, HBITMAP src, int sx, int sy, COLORREF key,
                           HPALETTE palette);
