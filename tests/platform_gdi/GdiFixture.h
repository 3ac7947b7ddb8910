// A memory DC over a white 32-bit top-down DIB section whose pixels the tests read directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gdi/Gdi.h"

class Canvas32 {
 public:
  // A negative height makes the DIB top-down, so pixel (x, y) is word y * w + x. Each 32-bit word
  // holds blue in its low byte.
  Canvas32(int w, int h, COLORREF fill = RGB(255, 255, 255)) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    px_ = static_cast<std::uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_);
    Fill(fill);
  }
  // The original bitmap is selected back first, so the DIB is no longer in the DC when both are
  // deleted.
  ~Canvas32() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bmp_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  void Fill(COLORREF c) {
    // COLORREF keeps red in its low byte and the DIB keeps blue there, so the red and blue bytes
    // swap: RGB(255,0,0) is 0x0000FF and is stored as 0x00FF0000.
    for (int i = 0; i < w_ * h_; ++i) px_[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  COLORREF At(int x, int y) const {
    std::uint32_t v = px_[y * w_ + x];
    // There is no bounds check, so x and y must lie inside the canvas.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Rows as text: '#' where the pixel is `ink`, '.' elsewhere.
  std::string Picture(COLORREF ink, int w = -1, int h = -1) const {
    std::string s;
    // A negative w or h stands for the full canvas width or height.
    for (int y = 0; y < (h < 0 ? h_ : h); ++y) {
      for (int x = 0; x < (w < 0 ? w_ : w); ++x) s += At(x, y) == ink ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) == c;
    return n;
  }
  // Writes here use the DIB's word layout, 0xAARRGGBB, not COLORREF order.
  std::uint32_t* pixels() { return px_; }

 private:
  int w_, h_;
  HBITMAP bmp_;
  HDC dc_;
  HGDIOBJ old_;
  std::uint32_t* px_;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Where a test's pictures go (build/test-artifacts).
inline std::string ArtifactPath(const std::string& name) {
  // ORV_BIN_DIR must come from the build. create_directories also succeeds when the directory
  // already exists, and it throws if it cannot create it.
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}
