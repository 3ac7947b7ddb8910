// Image surfaces that cairo may refuse.
#pragma once

#include <cairo.h>

namespace gdi {

// A new image surface, or null when cairo cannot make one (a side over 32,767 pixels, no memory):
// cairo then hands out an error surface that has no pixels to write or read.
inline cairo_surface_t* NewImageSurface(cairo_format_t format, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_data(s) != nullptr) return s;
  cairo_surface_destroy(s);
  return nullptr;
}

}  // namespace gdi
