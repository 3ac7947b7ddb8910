// A memory DC over a 32-bit DIB section, filled with a background colour, for reading painted
// pixels back with GetPixel.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace skintest {

class PaintCanvas {
 public:
  static constexpr COLORREF kBackground = RGB(1, 2, 3);

  PaintCanvas(int w, int h, COLORREF fill = kBackground) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_);
    Fill(fill);
  }
  ~PaintCanvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bmp_);
  }
  PaintCanvas(const PaintCanvas&) = delete;
  PaintCanvas& operator=(const PaintCanvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return w_; }
  int height() const { return h_; }
  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT rc{0, 0, w_, h_};
    FillRect(dc_, &rc, b);
    DeleteObject(b);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // True when every pixel equals the other canvas's pixel.
  bool SameAs(const PaintCanvas& other) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y) != other.At(x, y)) return false;
    return true;
  }
  // The first pixel outside rc that is not the background, as "x,y", or "" when there is none.
  std::string PaintedOutside(const RECT& rc) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
        if (!inside && At(x, y) != kBackground) return std::to_string(x) + "," + std::to_string(y);
      }
    return "";
  }

 private:
  int w_, h_;
  HBITMAP bmp_;
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace skintest
