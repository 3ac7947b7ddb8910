// Another program on the test's X desktop: one plain window of one colour, with a title, where it
// asks to be (as a user's browser or editor stands beside the program). It runs until it is ended.
//   x11_plain_window X Y WIDTH HEIGHT RRGGBB TITLE      (DISPLAY names the server)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT RRGGBB TITLE\n", argv[0]);
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
  const unsigned long colour = std::strtoul(argv[5], nullptr, 16);
  if (w <= 0 || h <= 0) return 2;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return 1;
  // The server's default visual on Xvfb is 24-bit TrueColor: the pixel is the colour.
  Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), 0, 0, colour);
  // The place is the user's choice: a window manager keeps it.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = w;
  hints.height = h;
  XSetWMNormalHints(dpy, win, &hints);
  XStoreName(dpy, win, argv[6]);
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(argv[6]),
                  static_cast<int>(std::strlen(argv[6])));
  XMapWindow(dpy, win);
  XFlush(dpy);
  // The server fills exposed parts with the background; the events only keep the connection served.
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
}
