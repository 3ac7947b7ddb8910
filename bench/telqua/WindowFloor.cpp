// The least a library with a window loads: SDL2 and pangocairo, and nothing of the program. Its load
// stands beside the effects and voice libraries' loads in stream_vs_sox.py.
#include <SDL.h>
#include <pango/pangocairo.h>

extern "C" __attribute__((visibility("default"))) int window_floor_touch() {
  SDL_version v;
  SDL_GetVersion(&v);
  return v.major + (pango_cairo_font_map_get_default() != nullptr ? 1 : 0);
}
