#include "platform/gdi/Surface.h"

#include <algorithm>

GdiSurface* GdiCreateSurface(int w, int h) {
  auto* s = new GdiSurface();
  GdiResizeSurface(s, w, h);
  return s;
}

void GdiResizeSurface(GdiSurface* s, int w, int h) {
  if (!s) return;
  w = std::max(w, 0);
  h = std::max(h, 0);
  std::lock_guard<std::recursive_mutex> g(s->lock);
  if (w == s->width && h == s->height) return;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0);
  int cw = std::min(w, s->width), ch = std::min(h, s->height);
  for (int y = 0; y < ch; ++y) {
    std::copy_n(s->pixels.data() + static_cast<std::size_t>(y) * s->stride, cw, px.data() + static_cast<std::size_t>(y) * w);
  }
  s->pixels.swap(px);
  s->width = w;
  s->height = h;
  s->stride = w;
}

void GdiDestroySurface(GdiSurface* s) { delete s; }
