/*
 * Shows a one-button message box drawn straight on the X display, using only the function pointers
 * in lib. ShowStartBox opens the libraries, sizes the box from the wrapped text and paints it once
 * into a cairo surface. It wraps that surface's own bytes in an XImage, then runs an event loop
 * that puts the image back on each exposure until a close key, the button or the window manager's
 * close ends the loop. Every helper calls through lib, so it must run only after lib.Open has
 * succeeded.
 */
#include "shell/start/StartBox.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>

#include "shell/start/BoxLibraries.h"

namespace {

// Filled again by Open on each call to ShowStartBox; every helper below calls through it.
BoxLibraries lib;

// With these values the box is always 440 + 2 × 22 = 484 pixels wide and the button's left edge is
// at 484 − 22 − 88 = 374. For text 60 pixels high the button's top is 22 + 60 + 18 = 100 and the
// box is 100 + 28 + 22 = 150 high.
constexpr int kTextWidth = 440, kMargin = 22, kGap = 18, kButtonWidth = 88, kButtonHeight = 28;
// The program's own font first; the desktop's sans serif font where it is missing.
constexpr char kFont[] = "WenQuanYi Zen Hei, Sans 11";
constexpr char8_t kButtonText[] = u8"确定";

struct BoxShape {
  int width = 0, height = 0;
  int buttonX = 0, buttonY = 0;
};

// A positive width wraps the text at that many pixels, multiplied by PANGO_SCALE into Pango units.
// A width of 0 leaves the text on one unwrapped line, as the button's label needs. The font
// description is freed once set, as the layout keeps its own.
PangoLayout* TextLayout(cairo_t* cr, const char* text, int width) {
  PangoLayout* layout = lib.pango_cairo_create_layout(cr);
  PangoFontDescription* font = lib.pango_font_description_from_string(kFont);
  lib.pango_layout_set_font_description(layout, font);
  lib.pango_font_description_free(font);
  if (width > 0) {
    lib.pango_layout_set_width(layout, width * PANGO_SCALE);
    lib.pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  lib.pango_layout_set_text(layout, text, -1);
  return layout;
}

// Text is measured on a throwaway 1×1 surface, because only the layout's pixel size is needed
// before the real surface can be sized.
BoxShape ShapeFor(const std::string& text) {
  cairo_surface_t* surface = lib.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = lib.cairo_create(surface);
  PangoLayout* layout = TextLayout(cr, text.c_str(), kTextWidth);
  int textWidth = 0, textHeight = 0;
  lib.pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  lib.g_object_unref(layout);
  lib.cairo_destroy(cr);
  lib.cairo_surface_destroy(surface);
  BoxShape shape;
  shape.width = kTextWidth + 2 * kMargin;
  shape.buttonX = shape.width - kMargin - kButtonWidth;
  shape.buttonY = kMargin + textHeight + kGap;
  shape.height = shape.buttonY + kButtonHeight + kMargin;
  return shape;
}

void Fill(cairo_t* cr, double x, double y, double w, double h, unsigned rgb) {
  // Splits 0xRRGGBB into cairo's 0–1 channels; for example 0xF0F0F0 gives 240/255 for each.
  lib.cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  lib.cairo_rectangle(cr, x, y, w, h);
  lib.cairo_fill(cr);
}

// The box as it shows, painted once into memory.
void Paint(cairo_surface_t* surface, const BoxShape& shape, const std::string& text) {
  // Paints in this order: background, text at the margin, button border in 0x707070, then the
  // button face inset by one pixel, which leaves a one-pixel frame, then the label.
  cairo_t* cr = lib.cairo_create(surface);
  Fill(cr, 0, 0, shape.width, shape.height, 0xF0F0F0);
  lib.cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = TextLayout(cr, text.c_str(), kTextWidth);
  lib.cairo_move_to(cr, kMargin, kMargin);
  lib.pango_cairo_show_layout(cr, layout);
  lib.g_object_unref(layout);
  Fill(cr, shape.buttonX, shape.buttonY, kButtonWidth, kButtonHeight, 0x707070);
  Fill(cr, shape.buttonX + 1, shape.buttonY + 1, kButtonWidth - 2, kButtonHeight - 2, 0xE1E1E1);
  PangoLayout* label = TextLayout(cr, reinterpret_cast<const char*>(kButtonText), 0);
  int labelWidth = 0, labelHeight = 0;
  lib.pango_layout_get_pixel_size(label, &labelWidth, &labelHeight);
  lib.cairo_set_source_rgb(cr, 0, 0, 0);
  // Centres the label; a label 30 pixels wide starts at buttonX + (88 − 30) / 2 = buttonX + 29.
  lib.cairo_move_to(cr, shape.buttonX + (kButtonWidth - labelWidth) / 2,
                    shape.buttonY + (kButtonHeight - labelHeight) / 2);
  lib.pango_cairo_show_layout(cr, label);
  lib.g_object_unref(label);
  lib.cairo_destroy(cr);
  // Flushed so that every pending drawing is in the surface's bytes before Xlib reads them
  // directly.
  lib.cairo_surface_flush(surface);
}

// Sets the property to a single atom in 32-bit format, as the window manager hints expect.
void SetAtom(Display* dpy, Window w, const char* property, const char* value) {
  Atom atom = lib.XInternAtom(dpy, value, False);
  lib.XChangeProperty(dpy, w, lib.XInternAtom(dpy, property, False), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&atom), 1);
}

// Title, class, type, a fixed size in the middle of the screen, and the window manager's close.
void Describe(Display* dpy, Window w, const BoxShape& shape, const std::string& title, Atom closeAtom) {
  lib.XStoreName(dpy, w, title.c_str());
  // The title goes into both the plain name and _NET_WM_NAME as UTF-8 text, so that window
  // managers reading either one show it.
  lib.XChangeProperty(dpy, w, lib.XInternAtom(dpy, "_NET_WM_NAME", False),
                      lib.XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  // The title serves as both the name and the class; the casts are there only because XClassHint
  // holds non-const char pointers.
  XClassHint klass{const_cast<char*>(title.c_str()), const_cast<char*>(title.c_str())};
  lib.XSetClassHint(dpy, w, &klass);
  SetAtom(dpy, w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  // Held in a long because Xlib passes 32-bit-format property data as longs.
  const long pid = getpid();
  lib.XChangeProperty(dpy, w, lib.XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pid), 1);
  XSizeHints size{};
  // Equal minimum and maximum sizes ask the window manager to keep the box at its painted size,
  // which the image and the button's hit test depend on.
  size.flags = PPosition | PMinSize | PMaxSize;
  size.min_width = size.max_width = shape.width;
  size.min_height = size.max_height = shape.height;
  lib.XSetWMNormalHints(dpy, w, &size);
  // With WM_DELETE_WINDOW registered, the window manager's close arrives as a ClientMessage that
  // the loop handles, instead of ending the connection.
  lib.XSetWMProtocols(dpy, w, &closeAtom, 1);
}

// The box is painted in memory and put on the window as it is: the display must take 32-bit words of
// red, green and blue, as every true-colour display of 24 or 32 bits does.
bool TakesRgbWords(Display* dpy, int screen) {
  // Only a 24- or 32-bit visual with these exact masks matches cairo's RGB24 words, where each
  // pixel is 0x00RRGGBB in one 32-bit word.
  const Visual* visual = DefaultVisual(dpy, screen);
  const int depth = DefaultDepth(dpy, screen);
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
         visual->blue_mask == 0xFF;
}

// The painted box as an image of the display, over the surface's own bytes.
XImage* ImageOf(Display* dpy, int screen, cairo_surface_t* picture, const BoxShape& shape) {
  // The image points at cairo's buffer rather than a copy. Each pixel is 32 bits and each row is
  // cairo's stride long, so rows padded by cairo line up.
  XImage* image = lib.XCreateImage(
      dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)), ZPixmap, 0,
      reinterpret_cast<char*>(lib.cairo_image_surface_get_data(picture)), static_cast<unsigned>(shape.width),
      static_cast<unsigned>(shape.height), 32, lib.cairo_image_surface_get_stride(picture));
  // The words are in this machine's order; Xlib turns them for a server of the other.
  if (image != nullptr) image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
  return image;
}

// Index 0 gives the key's unshifted symbol, so Shift or Caps Lock does not change which keys close
// the box.
bool ClosingKey(XKeyEvent* key) {
  const KeySym sym = lib.XLookupKeysym(key, 0);
  return sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space;
}

}  // namespace

// The display is opened only after the libraries load, and any failure after that closes the
// display and destroys the surface again before returning.
bool ShowStartBox(const std::string& title, const std::string& text, std::string* why) {
  if (!lib.Open(why)) return false;
  Display* dpy = lib.XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    *why = "no X display opens";
    return false;
  }
  const int screen = DefaultScreen(dpy);
  const BoxShape shape = ShapeFor(text);
  cairo_surface_t* picture = lib.cairo_image_surface_create(CAIRO_FORMAT_RGB24, shape.width, shape.height);
  Paint(picture, shape, text);
  // The image is built only when the visual takes cairo's word layout; otherwise the painted bytes
  // would show in the wrong colours.
  XImage* image = TakesRgbWords(dpy, screen) ? ImageOf(dpy, screen, picture, shape) : nullptr;
  if (image == nullptr) {
    lib.cairo_surface_destroy(picture);
    lib.XCloseDisplay(dpy);
    *why = "the display takes no 24-bit colour";
    return false;
  }
  // Centred across and a third of the way down. max keeps the corner on screen when the box is
  // larger than the display.
  const int x = std::max(0, (DisplayWidth(dpy, screen) - shape.width) / 2);
  const int y = std::max(0, (DisplayHeight(dpy, screen) - shape.height) / 3);
  const Window w = lib.XCreateSimpleWindow(
      dpy, RootWindow(dpy, screen), x, y, static_cast<unsigned>(shape.width),
      static_cast<unsigned>(shape.height), 0, BlackPixel(dpy, screen), WhitePixel(dpy, screen));
  Atom closeAtom = lib.XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  Describe(dpy, w, shape, title, closeAtom);
  lib.XSelectInput(dpy, w,
                   ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  lib.XMapRaised(dpy, w);
  for (bool open = true; open;) {
    XEvent event;
    lib.XNextEvent(dpy, &event);
    switch (event.type) {
      case Expose:
        // A count of 0 marks the last of a run of exposures, so the whole image is put once per
        // run instead of once per rectangle.
        if (event.xexpose.count == 0) {
          lib.XPutImage(dpy, w, DefaultGC(dpy, screen), image, 0, 0, 0, 0, static_cast<unsigned>(shape.width),
                        static_cast<unsigned>(shape.height));
        }
        break;
      case MapNotify:
        // Without a window manager nothing else gives the box the keyboard.
        lib.XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
        break;
      case KeyPress:
        open = !ClosingKey(&event.xkey);
        break;
      case ButtonRelease:
        // Only a release inside the button's rectangle closes the box; a release anywhere else
        // leaves it open.
        open = !(event.xbutton.x >= shape.buttonX && event.xbutton.x < shape.buttonX + kButtonWidth &&
                 event.xbutton.y >= shape.buttonY && event.xbutton.y < shape.buttonY + kButtonHeight);
        break;
      case ClientMessage:
        // Other client messages leave the box open; only the registered close atom ends it.
        open = static_cast<Atom>(event.xclient.data.l[0]) != closeAtom;
        break;
      default:
        break;
    }
  }
  // Cleared so that XDestroyImage does not free cairo's buffer, which the surface's own
  // destruction releases next.
  image->data = nullptr;  // the surface's bytes, which go with it
  XDestroyImage(image);
  lib.cairo_surface_destroy(picture);
  lib.XDestroyWindow(dpy, w);
  lib.XCloseDisplay(dpy);
  return true;
}
