// A library that needs only what a window needs: an SDL2 window and pangocairo text on it.
#include <SDL.h>
#include <pango/pangocairo.h>

// Never called by the benchmark: its calls keep both libraries among the ones loaded.
extern "C" __attribute__((visibility("default"))) int LoadFloorShowText(const char* text) {
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_text(layout, text, -1);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (window != nullptr) SDL_DestroyWindow(window);
  return window != nullptr ? 0 : 1;
}
