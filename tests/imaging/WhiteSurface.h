// A square surface painted white for a picture to be played onto, read back pixel by pixel, and saved
// in build/test-artifacts for people to look at.
#pragma once

#include <filesystem>
#include <string>

#include "platform/gdi/Gdi.h"

class WhiteSurface {
 public:
  explicit WhiteSurface(int side)
      : side_(side), surface_(GdiCreateSurface(side, side)), dc_(GdiCreateSurfaceDC(surface_, {0, 0}, nullptr, nullptr)) {
    RECT all{0, 0, side, side};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~WhiteSurface() {
    DeleteDC(dc_);
    GdiDestroySurface(surface_);
  }
  WhiteSurface(const WhiteSurface&) = delete;
  WhiteSurface& operator=(const WhiteSurface&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < side_; ++y)
      for (int x = 0; x < side_; ++x) n += At(x, y) == c;
    return n;
  }
  static std::string ArtifactDir() {
    const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
  }
  bool Save(const std::string& name) const { return GdiSaveSurfacePng(surface_, (ArtifactDir() + "/" + name).c_str()); }

 private:
  int side_;
  GdiSurface* surface_;
  HDC dc_;
};
