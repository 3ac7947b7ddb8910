#include "platform/display/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct XWin {
  ::Display* dpy = nullptr;
  ::Window window = 0;
};

bool OnX(SDL_Window* win, XWin* out) {
  if (win == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  out->dpy = info.info.x11.display;
  out->window = info.info.x11.window;
  return true;
}

const char* TypeAtom(WindowKind kind) {
  switch (kind) {
    case WindowKind::Dialog:
      return "_NET_WM_WINDOW_TYPE_DIALOG";
    case WindowKind::Menu:
      return "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    case WindowKind::DropDown:
      return "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
    case WindowKind::Tooltip:
      return "_NET_WM_WINDOW_TYPE_TOOLTIP";
    default:
      return "_NET_WM_WINDOW_TYPE_NORMAL";
  }
}

}  // namespace

void X11SetTitle(SDL_Window* win, const std::string& utf8) {
  XWin x;
  if (!OnX(win, &x)) return;
  const Atom utf8String = XInternAtom(x.dpy, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const int n = static_cast<int>(utf8.size());
  for (const char* name : {"WM_NAME", "_NET_WM_NAME"})
    XChangeProperty(x.dpy, x.window, XInternAtom(x.dpy, name, False), utf8String, 8, PropModeReplace, bytes, n);
  XFlush(x.dpy);
}

void X11SetRole(SDL_Window* win, SDL_Window* owner, WindowKind kind) {
  XWin x, o;
  if (!OnX(win, &x)) return;
  if (OnX(owner, &o)) XSetTransientForHint(x.dpy, x.window, o.window);
  Atom type = XInternAtom(x.dpy, TypeAtom(kind), False);
  XChangeProperty(x.dpy, x.window, XInternAtom(x.dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  XFlush(x.dpy);
}

bool X11WithoutWindowManager(SDL_Window* win) {
  XWin x;
  if (!OnX(win, &x)) return false;
  Atom check = XInternAtom(x.dpy, "_NET_SUPPORTING_WM_CHECK", False), type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  bool has = XGetWindowProperty(x.dpy, DefaultRootWindow(x.dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                &items, &after, &data) == Success &&
             data != nullptr && items == 1;
  if (data != nullptr) XFree(data);
  return !has;
}
