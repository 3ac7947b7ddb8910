// What of a top-level window shows: its window region, its colour key and its layered alpha
// (not a public header).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/user/UserConstants.h"

struct WindowShape {
  WindowShape() = default;
  WindowShape(const WindowShape&) = delete;
  WindowShape& operator=(const WindowShape&) = delete;
  ~WindowShape();

  // Whether the region or the key cuts pixels out of the window.
  bool Cuts() const { return shaped || (flags & LWA_COLORKEY); }

  HRGN rgn = nullptr;
  bool shaped = false;
  COLORREF key = 0;
  BYTE alpha = 255;
  DWORD flags = 0;
};

// Read before the window's surface is held: the window manager takes that lock under its own.
void ReadWindowShape(HWND top, WindowShape* shape);

// Per pixel of the area (x0, y0, w, h) of the surface: 0 where the region or the key cuts the
// window out, elsewhere the layered alpha when withAlpha (else 255).
void WindowShapeAlpha(const WindowShape& shape, GdiSurface* s, int x0, int y0, int w, int h, bool withAlpha,
                      std::vector<std::uint8_t>* alpha);
