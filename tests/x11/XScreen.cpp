#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <X11/keysym.h>
#include <time.h>

#include <chrono>
#include <cstring>

namespace {

// Another client's window can go away between listing it and asking for its attributes; that
// call then fails instead of the default handler ending the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XScreen::XScreen(const std::string& display) {
  XSetErrorHandler(IgnoreXError);
  dpy_ = XOpenDisplay(display.c_str());
  if (dpy_ == nullptr) return;
  int event, error, major, minor;
  xtest_ = XTestQueryExtension(dpy_, &event, &error, &major, &minor) != 0;
  w_ = DisplayWidth(dpy_, DefaultScreen(dpy_));
  h_ = DisplayHeight(dpy_, DefaultScreen(dpy_));
}

XScreen::~XScreen() {
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

std::vector<XScreen::TopLevel> XScreen::Viewable() {
  std::vector<TopLevel> out;
  Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy_, root, &root, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable)
      out.push_back({children[i], {a.x, a.y, a.width, a.height}});
  }
  if (children != nullptr) XFree(children);
  return out;
}

std::vector<ScreenRect> XScreen::TopLevels() {
  std::vector<ScreenRect> out;
  for (const TopLevel& t : Viewable()) out.push_back(t.rect);
  return out;
}

long long XScreen::OpacityHint(int x, int y) {
  const Atom opacity = XInternAtom(dpy_, "_NET_WM_WINDOW_OPACITY", False);
  for (const TopLevel& t : Viewable()) {
    if (t.rect.x != x || t.rect.y != y) continue;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    long long hint = -1;
    if (XGetWindowProperty(dpy_, t.window, opacity, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && items == 1)
      hint = static_cast<long long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul);
    if (data != nullptr) XFree(data);
    return hint;
  }
  return -2;
}

std::vector<std::uint32_t> XScreen::Grab() {
  std::vector<std::uint32_t> out;
  XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), 0, 0, static_cast<unsigned>(w_), static_cast<unsigned>(h_),
                          AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  out.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_));
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      out[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

bool XScreen::SavePng(const std::vector<std::uint32_t>& pixels, const std::string& path) const {
  if (pixels.size() != static_cast<size_t>(w_) * static_cast<size_t>(h_)) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w_, h_);
  cairo_surface_flush(s);
  for (int y = 0; y < h_; ++y)
    std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w_), static_cast<size_t>(w_) * 4);
  cairo_surface_mark_dirty(s);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

void XScreen::Click(int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XSync(dpy_, False);
}

void XScreen::RightClick(int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 3, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 3, False, CurrentTime);
  XSync(dpy_, False);
}

void XScreen::Wheel(int x, int y, int notches) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  // X gives a notch as a click of button 4 (up) or 5 (down).
  const unsigned button = notches > 0 ? 4 : 5;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  }
  XSync(dpy_, False);
}

void XScreen::Key(const char* keysym) {
  const KeyCode code = XKeysymToKeycode(dpy_, XStringToKeysym(keysym));
  XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  XSync(dpy_, False);
}

void XScreen::Chord(std::initializer_list<const char*> keysyms) {
  for (const char* k : keysyms)
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XStringToKeysym(k)), True, CurrentTime);
  for (auto k = keysyms.end(); k != keysyms.begin();)
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XStringToKeysym(*--k)), False, CurrentTime);
  XSync(dpy_, False);
}

bool XScreen::AltTab(int seconds) {
  const size_t shown = TopLevels().size();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto waitFor = [&](auto done) {
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      struct timespec ts{0, 20 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
    return done();
  };
  const KeyCode alt = XKeysymToKeycode(dpy_, XK_Alt_L);
  XTestFakeKeyEvent(dpy_, alt, True, CurrentTime);
  Key("Tab");
  const bool switcher = waitFor([&] { return TopLevels().size() > shown; });
  XTestFakeKeyEvent(dpy_, alt, False, CurrentTime);
  XSync(dpy_, False);
  return switcher && waitFor([&] { return TopLevels().size() <= shown; });
}

void XScreen::AltDrag(int fromX, int fromY, int toX, int toY) {
  const KeyCode alt = XKeysymToKeycode(dpy_, XK_Alt_L);
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), fromX, fromY, CurrentTime);
  XTestFakeKeyEvent(dpy_, alt, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XSync(dpy_, False);
  constexpr int kSteps = 10;
  for (int i = 1; i <= kSteps; ++i) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), fromX + (toX - fromX) * i / kSteps,
                         fromY + (toY - fromY) * i / kSteps, CurrentTime);
    XSync(dpy_, False);
    struct timespec ts{0, 20 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XTestFakeKeyEvent(dpy_, alt, False, CurrentTime);
  XSync(dpy_, False);
}

void XScreen::Sync() {
  XSync(dpy_, False);
}

void XScreen::Press(int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XSync(dpy_, False);
}

void XScreen::MoveTo(int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  XSync(dpy_, False);
}

void XScreen::Release(int x, int y) {
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XSync(dpy_, False);
}

bool XScreen::HasWindowManager() {
  return !Longs(DefaultRootWindow(dpy_), "_NET_SUPPORTING_WM_CHECK").empty();
}

namespace {

bool HasWmState(Display* dpy, Window w) {
  Atom state = XInternAtom(dpy, "WM_STATE", False), type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  bool has = XGetWindowProperty(dpy, w, state, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                                &data) == Success &&
             type != None;
  if (data != nullptr) XFree(data);
  return has;
}

// The client window under a frame: the first descendant that carries WM_STATE.
Window ClientUnder(Display* dpy, Window w) {
  if (HasWmState(dpy, w)) return w;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = ClientUnder(dpy, children[i]);
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::vector<XClient> XScreen::Clients() {
  std::vector<XClient> out;
  for (const TopLevel& t : Viewable()) {
    Window client = ClientUnder(dpy_, t.window);
    if (client == 0) client = t.window;
    XWindowAttributes a;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(dpy_, client, &a) ||
        !XTranslateCoordinates(dpy_, client, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child))
      continue;
    out.push_back({client, {x, y, a.width, a.height}});
  }
  return out;
}

std::string XScreen::Bytes(unsigned long window, const char* property) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(dpy_, window, XInternAtom(dpy_, property, False), 0, 1 << 20, False, AnyPropertyType,
                         &type, &format, &items, &after, &data) == Success &&
      data != nullptr && format == 8)
    out.assign(reinterpret_cast<const char*>(data), items);
  if (data != nullptr) XFree(data);
  return out;
}

std::vector<unsigned long> XScreen::Longs(unsigned long window, const char* property) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(dpy_, window, XInternAtom(dpy_, property, False), 0, 1 << 22, False, AnyPropertyType,
                         &type, &format, &items, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    out.assign(longs, longs + items);
  }
  if (data != nullptr) XFree(data);
  return out;
}

std::vector<std::string> XScreen::AtomNames(unsigned long window, const char* property) {
  std::vector<std::string> out;
  for (unsigned long atom : Longs(window, property)) {
    char* name = XGetAtomName(dpy_, atom);
    if (name == nullptr) continue;
    out.emplace_back(name);
    XFree(name);
  }
  return out;
}

unsigned long XScreen::TransientFor(unsigned long window) {
  Window owner = 0;
  return XGetTransientForHint(dpy_, window, &owner) ? owner : 0;
}

bool XScreen::Iconic(unsigned long window) {
  std::vector<unsigned long> state = Longs(window, "WM_STATE");
  return !state.empty() && state[0] == IconicState;
}

void XScreen::Activate(unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(dpy_, False);
}

unsigned long XScreen::Focus() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  return focus;
}

bool XScreen::PointerFree() {
  if (XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
      GrabSuccess)
    return false;
  XUngrabPointer(dpy_, CurrentTime);
  XSync(dpy_, False);
  return true;
}

unsigned long XScreen::Cover(const ScreenRect& r, std::uint32_t colour) {
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = colour;
  Window w = XCreateWindow(dpy_, DefaultRootWindow(dpy_), r.x, r.y, static_cast<unsigned>(r.w),
                           static_cast<unsigned>(r.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(dpy_, w);
  XSync(dpy_, False);
  return w;
}

void XScreen::Uncover(unsigned long window) {
  XDestroyWindow(dpy_, window);
  XSync(dpy_, False);
}
