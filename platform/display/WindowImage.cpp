#include "platform/display/WindowImage.h"

#include <cairo.h>

#include <vector>

#include "platform/display/WindowShape.h"
#include "platform/gdi/CairoImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"
#include "platform/user/WindowSurface.h"

BOOL PlatformSaveWindowPng(HWND hwnd, const char* path) {
  if (path == nullptr || !IsWindow(hwnd)) return FALSE;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  RECT wr, tr;
  GetWindowRect(hwnd, &wr);
  GetWindowRect(top, &tr);
  WindowShape shape;
  ReadWindowShape(top, &shape);
  cairo_surface_t* img = nullptr;
  PlatformWithWindowSurface(top, [&](GdiSurface* s) {
    int x0 = std::max(0, static_cast<int>(wr.left - tr.left)),
        y0 = std::max(0, static_cast<int>(wr.top - tr.top));
    int w = std::min(s->width - x0, static_cast<int>(wr.right - wr.left));
    int h = std::min(s->height - y0, static_cast<int>(wr.bottom - wr.top));
    if (w <= 0 || h <= 0) return;
    std::vector<BYTE> alpha;
    WindowShapeAlpha(shape, s, x0, y0, w, h, true, &alpha);
    img = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, w, h);
    if (img == nullptr) return;
    unsigned char* data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    cairo_surface_flush(img);
    for (int y = 0; y < h; ++y) {
      auto* out =
          reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
      const std::uint32_t* in = s->Row(y0 + y) + x0;
      for (int x = 0; x < w; ++x) {
        std::uint32_t a = alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        std::uint32_t p = in[x];
        // cairo wants premultiplied ARGB.
        std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                      b = (p & 0xFF) * a / 255;
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
    cairo_surface_mark_dirty(img);
  });
  if (img == nullptr) return FALSE;
  cairo_status_t st = cairo_surface_write_to_png(img, path);
  cairo_surface_destroy(img);
  return st == CAIRO_STATUS_SUCCESS ? TRUE : FALSE;
}
