// The system's X and text libraries that the start's box draws with. The start opens them by their
// system names only when it shows a box: a start that shows none loads none of them, so a broken
// system X or cairo stops no start that needs no box. They never come from the program folder: the
// start carries no library search path, so the loader looks for them only where the system keeps them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

struct BoxLibraries {
  decltype(&::XOpenDisplay) XOpenDisplay = nullptr;
  decltype(&::XCloseDisplay) XCloseDisplay = nullptr;
  decltype(&::XCreateImage) XCreateImage = nullptr;
  decltype(&::XCreateSimpleWindow) XCreateSimpleWindow = nullptr;
  decltype(&::XDestroyWindow) XDestroyWindow = nullptr;
  decltype(&::XInternAtom) XInternAtom = nullptr;
  decltype(&::XStoreName) XStoreName = nullptr;
  decltype(&::XChangeProperty) XChangeProperty = nullptr;
  decltype(&::XSetClassHint) XSetClassHint = nullptr;
  decltype(&::XSetWMNormalHints) XSetWMNormalHints = nullptr;
  decltype(&::XSetWMProtocols) XSetWMProtocols = nullptr;
  decltype(&::XSelectInput) XSelectInput = nullptr;
  decltype(&::XMapRaised) XMapRaised = nullptr;
  decltype(&::XNextEvent) XNextEvent = nullptr;
  decltype(&::XPutImage) XPutImage = nullptr;
  decltype(&::XSetInputFocus) XSetInputFocus = nullptr;
  decltype(&::XLookupKeysym) XLookupKeysym = nullptr;

  decltype(&::cairo_image_surface_create) cairo_image_surface_create = nullptr;
  decltype(&::cairo_image_surface_get_data) cairo_image_surface_get_data = nullptr;
  decltype(&::cairo_image_surface_get_stride) cairo_image_surface_get_stride = nullptr;
  decltype(&::cairo_surface_flush) cairo_surface_flush = nullptr;
  decltype(&::cairo_surface_destroy) cairo_surface_destroy = nullptr;
  decltype(&::cairo_create) cairo_create = nullptr;
  decltype(&::cairo_destroy) cairo_destroy = nullptr;
  decltype(&::cairo_set_source_rgb) cairo_set_source_rgb = nullptr;
  decltype(&::cairo_rectangle) cairo_rectangle = nullptr;
  decltype(&::cairo_fill) cairo_fill = nullptr;
  decltype(&::cairo_move_to) cairo_move_to = nullptr;

  decltype(&::pango_font_description_from_string) pango_font_description_from_string = nullptr;
  decltype(&::pango_font_description_free) pango_font_description_free = nullptr;
  decltype(&::pango_layout_set_font_description) pango_layout_set_font_description = nullptr;
  decltype(&::pango_layout_set_width) pango_layout_set_width = nullptr;
  decltype(&::pango_layout_set_wrap) pango_layout_set_wrap = nullptr;
  decltype(&::pango_layout_set_text) pango_layout_set_text = nullptr;
  decltype(&::pango_layout_get_pixel_size) pango_layout_get_pixel_size = nullptr;
  decltype(&::pango_cairo_create_layout) pango_cairo_create_layout = nullptr;
  decltype(&::pango_cairo_show_layout) pango_cairo_show_layout = nullptr;
  decltype(&::g_object_unref) g_object_unref = nullptr;

  // Opens the libraries, which stay open, and finds every function: false, with the loader's words
  // in *why, when one does not load or lacks one.
  bool Open(std::string* why);
};
