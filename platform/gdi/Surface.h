// The backing pixels of a top-level window and the device contexts that draw into them.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/Types.h"

// 32-bit pixels, top-down, memory order B, G, R, X. The fourth byte is not shown.
struct GdiSurface {
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels; equal to width
  std::vector<std::uint32_t> pixels;
  std::recursive_mutex lock;  // held by every drawing call through a DC on this surface

  std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * stride; }
};

PLATFORM_API GdiSurface* GdiCreateSurface(int w, int h);
// Keeps the top-left content; new pixels are black.
PLATFORM_API void GdiResizeSurface(GdiSurface* s, int w, int h);
PLATFORM_API void GdiDestroySurface(GdiSurface* s);
// A DC whose logical (0,0) is `origin` in the surface, clipped to `clip` (surface coordinates,
// copied; null = whole surface). Freed with DeleteDC.
PLATFORM_API HDC GdiCreateSurfaceDC(GdiSurface* s, POINT origin, HRGN clip, HWND hwnd);
PLATFORM_API HWND WindowFromDC(HDC dc);
PLATFORM_API BOOL DeleteDC(HDC dc);
