/*
 * Opens the five system libraries the start box draws with and fills each function pointer of
 * BoxLibraries by looking up the symbol of the same name. Open first opens every library by its
 * system name, keeping in *why the loader's message for the first one that fails. Only when all
 * five have opened does it look up the functions one by one, and it stops at the first one that is
 * missing. The ORV_FIND macro turns the member's own name into the symbol's name, so a member and
 * its symbol cannot drift apart.
 */
#include "shell/start/BoxLibraries.h"

#include <dlfcn.h>

namespace {

// By the system's names of their current interfaces.
constexpr char kX11[] = "libX11.so.6", kCairo[] = "libcairo.so.2", kPango[] = "libpango-1.0.so.0",
               kPangoCairo[] = "libpangocairo-1.0.so.0", kGObject[] = "libgobject-2.0.so.0";

// RTLD_NOW resolves every symbol when the library loads, so a broken library fails here rather
// than in the middle of drawing. RTLD_LOCAL keeps its symbols out of the global namespace. Only
// the first failure's message is kept, although all five libraries are still tried.
void* OpenLibrary(const char* name, std::string* why) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && why->empty()) *why = dlerror();
  return library;
}

// Function is deduced from the slot's pointer type, so the void* from dlsym is cast to the exact
// type the member was declared with.
template <typename Function>
bool Find(void* library, const char* name, Function* slot, std::string* why) {
  *slot = reinterpret_cast<Function>(dlsym(library, name));
  // The message names the missing symbol itself, which overwrites any earlier text in *why.
  if (*slot == nullptr) *why = std::string(name) + " is missing from the system's libraries";
  return *slot != nullptr;
}

}  // namespace

// Inside Open, &function names this object's member of that name, and #function gives the symbol's
// name.
#define ORV_FIND(library, function) Find(library, #function, &function, why)

bool BoxLibraries::Open(std::string* why) {
  void* x11 = OpenLibrary(kX11, why);
  void* cairo = OpenLibrary(kCairo, why);
  void* pango = OpenLibrary(kPango, why);
  void* pangoCairo = OpenLibrary(kPangoCairo, why);
  void* gobject = OpenLibrary(kGObject, why);
  // Fails before any symbol is looked up, with *why holding the loader's message for the first
  // library that did not load.
  if (x11 == nullptr || cairo == nullptr || pango == nullptr || pangoCairo == nullptr || gobject == nullptr) {
    return false;
  }
  // The && chain stops at the first missing symbol, so *why names that one, and the pointers found
  // before it stay set.
  return ORV_FIND(x11, XOpenDisplay) && ORV_FIND(x11, XCloseDisplay) && ORV_FIND(x11, XCreateImage) &&
         ORV_FIND(x11, XCreateSimpleWindow) && ORV_FIND(x11, XDestroyWindow) && ORV_FIND(x11, XInternAtom) &&
         ORV_FIND(x11, XStoreName) && ORV_FIND(x11, XChangeProperty) && ORV_FIND(x11, XSetClassHint) &&
         ORV_FIND(x11, XSetWMNormalHints) && ORV_FIND(x11, XSetWMProtocols) && ORV_FIND(x11, XSelectInput) &&
         ORV_FIND(x11, XMapRaised) && ORV_FIND(x11, XNextEvent) && ORV_FIND(x11, XPutImage) &&
         ORV_FIND(x11, XSetInputFocus) && ORV_FIND(x11, XLookupKeysym) &&
         ORV_FIND(cairo, cairo_image_surface_create) && ORV_FIND(cairo, cairo_image_surface_get_data) &&
         ORV_FIND(cairo, cairo_image_surface_get_stride) && ORV_FIND(cairo, cairo_surface_flush) &&
         ORV_FIND(cairo, cairo_surface_destroy) && ORV_FIND(cairo, cairo_create) &&
         ORV_FIND(cairo, cairo_destroy) && ORV_FIND(cairo, cairo_set_source_rgb) &&
         ORV_FIND(cairo, cairo_rectangle) && ORV_FIND(cairo, cairo_fill) && ORV_FIND(cairo, cairo_move_to) &&
         ORV_FIND(pango, pango_font_description_from_string) &&
         ORV_FIND(pango, pango_font_description_free) && ORV_FIND(pango, pango_layout_set_font_description) &&
         ORV_FIND(pango, pango_layout_set_width) && ORV_FIND(pango, pango_layout_set_wrap) &&
         ORV_FIND(pango, pango_layout_set_text) && ORV_FIND(pango, pango_layout_get_pixel_size) &&
         ORV_FIND(pangoCairo, pango_cairo_create_layout) && ORV_FIND(pangoCairo, pango_cairo_show_layout) &&
         ORV_FIND(gobject, g_object_unref);
}

#undef ORV_FIND
