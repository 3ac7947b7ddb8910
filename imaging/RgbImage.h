// A plain 24-bit picture buffer (rows top-down, pixels blue, green, red) with the operations
// the picture view and the image files need around it.
#pragma once

#include <cstddef>

#include "platform/gdi/Gdi.h"

// One pixel as a word 0x00RRGGBB: the three bytes read as the low 24 bits of a little-endian word.
struct RgbPixel {
  static DWORD GetRgb(const BYTE* p) { return p[0] | (p[1] << 8) | (static_cast<DWORD>(p[2]) << 16); }
  static void SetRgb(BYTE* p, DWORD rgb) {
    p[0] = static_cast<BYTE>(rgb);
    p[1] = static_cast<BYTE>(rgb >> 8);
    p[2] = static_cast<BYTE>(rgb >> 16);
  }
};

class CRgbImage;
using RgbPixelCallback = void (*)(CRgbImage* image, int x, int y, BYTE* pixel, void* user);

class RgbPixelVisitor {
 public:
  virtual void Visit(CRgbImage* image, int x, int y, BYTE* pixel) = 0;

 protected:
  ~RgbPixelVisitor() = default;
};

class CRgbImage {
 public:
  // Negative sizes are taken as 0.
  CRgbImage(int w, int h, DWORD fill = 0);
  CRgbImage(const CRgbImage& other);
  CRgbImage& operator=(const CRgbImage& other);
  virtual ~CRgbImage();

  static int StrideFor(int w) { return (3 * w + 3) & ~3; }
  BYTE* Row(int y) const { return pixels + static_cast<std::size_t>(y) * stride; }
  BYTE* At(int x, int y) const { return Row(y) + 3 * x; }
  std::size_t ImageSize() const { return static_cast<std::size_t>(height) * stride; }

  static void ForEachPixel(CRgbImage* image, RgbPixelCallback callback, void* user);
  static void ForEachPixelVisitor(CRgbImage* image, RgbPixelVisitor* visitor);
  static void ForEachPixelInRect(CRgbImage* image, RgbPixelCallback callback, void* user, const RECT* rc);
  static DWORD SetKeyColourRgb(int red, int green, int blue);
  static void SetKeyColour(DWORD rgb);
  static DWORD GetKeyColour();

  static void Rotate(CRgbImage* image, int degrees);
  static void Resize(CRgbImage* image, int w, int h);
  static void Flip(CRgbImage* image, int flags);
  static void Blit(CRgbImage* dst, int x, int y, const CRgbImage* src, RECT* rc, int flags);
  static void BlendBlit(CRgbImage* dst, int x, int y, const CRgbImage* src, RECT* rc, const CRgbImage* mask,
                        int mx, int my);
  // Adds signed offsets to the red, green and blue bytes of every pixel, each held within 0-255.
  static void AdjustChannels(CRgbImage* image, int red, int green, int blue);
  static void ReplaceColourRange(CRgbImage* image, DWORD low, DWORD high);

  static void DrawStraightLine(CRgbImage* image, DWORD rgb, int x1, int y1, int x2, int y2);
  static void DrawLine(CRgbImage* image, COLORREF c, int x1, int y1, int x2, int y2);
  static void DrawRect(CRgbImage* image, COLORREF c, int x1, int y1, int x2, int y2);
  static void FillRect(CRgbImage* image, COLORREF c, int x1, int y1, int x2, int y2);
  static void DrawEllipse(CRgbImage* image, COLORREF c, int left, int top, int right, int bottom);
  static void FillEllipse(CRgbImage* image, COLORREF c, int left, int top, int right, int bottom);
  static void FillRoundRect(CRgbImage* image, COLORREF c, int left, int top, int right, int bottom);
  static void FillPolygon(CRgbImage* image, COLORREF c, const int* points, int count);
  static void FillPolygon(CRgbImage* image, COLORREF c, int, int, int, int, const int* points, int count);
  static void DrawBevelPanel(CRgbImage* image, COLORREF base, int left, int top, int right, int bottom);
  static void DrawBevelButton(CRgbImage* image, COLORREF base, int left, int top, int right, int bottom,
                              int style);

  static void GetInfoHeader(const CRgbImage* image, BITMAPINFOHEADER* header);
  static HBITMAP MakeBitmap(const CRgbImage* image, RECT* part);
  static void DrawStretched(HDC dc, const RECT* dst, const CRgbImage* image, int x, int y);
  static void DrawAt(HDC dc, const RECT* dst, const CRgbImage* image, int x, int y);
  static CRgbImage* FromBitmap(HBITMAP bmp);
  static CRgbImage* FromBitmapFixed(HBITMAP bmp);
  static CRgbImage* CaptureDC(HDC dc, const RECT* rc);
  // As CaptureDC, with the mouse cursor drawn in at its screen position less (xOffset, yOffset).
  static CRgbImage* CaptureScreen(HDC dc, const RECT* rc, int xOffset, int yOffset);
  // Flag 1 loads a bitmap file by name, flag 2 the module's bitmap resource.
  static CRgbImage* LoadBitmapImage(HINSTANCE module, const char* name, int flags);
  static BOOL SaveBmp(CRgbImage* image, const char* path);
  static int CopyPixelsBottomUp(CRgbImage* image, BYTE* buffer, int length);
  // Puts the image on the clipboard as a bottom-up CF_DIB; the image stays upside down.
  static BOOL CopyToClipboard(CRgbImage* image, HWND owner);
  static HRGN RegionFromKeyColour(const CRgbImage* image, int x, int y);

  int width = 0;
  int height = 0;
  int stride = 0;
  BYTE* pixels = nullptr;

 private:
  void Allocate(int w, int h);
};
