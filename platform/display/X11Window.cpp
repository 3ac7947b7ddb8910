#include "platform/display/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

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

namespace {

// SDL names the root as the owner of a borderless window where no manager runs yet: the owner is
// always given, or taken away.
void SetTransient(const XWin& x, SDL_Window* owner) {
  XWin o;
  if (OnX(owner, &o))
    XSetTransientForHint(x.dpy, x.window, o.window);
  else
    XDeleteProperty(x.dpy, x.window, XA_WM_TRANSIENT_FOR);
}

}  // namespace

void X11SetRole(SDL_Window* win, SDL_Window* owner, WindowKind kind) {
  XWin x;
  if (!OnX(win, &x)) return;
  SetTransient(x, owner);
  // Flags (decorations given), functions, decorations (none), input mode, status.
  const long motif[5] = {2, 0, 0, 0, 0};
  const Atom motifHints = XInternAtom(x.dpy, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x.dpy, x.window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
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

namespace {

// Adds or takes away one _NET_WM_STATE: asks the window manager for a mapped window while one runs,
// else marks the window for a manager that takes it later.
bool SetState(SDL_Window* win, const char* name, bool on) {
  XWin x;
  if (!OnX(win, &x)) return false;
  const Atom state = XInternAtom(x.dpy, "_NET_WM_STATE", False);
  const Atom which = XInternAtom(x.dpy, name, False);
  XWindowAttributes a;
  const bool mapped = XGetWindowAttributes(x.dpy, x.window, &a) && a.map_state != IsUnmapped;
  if (mapped && !X11WithoutWindowManager(win)) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x.window;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = static_cast<long>(which);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x.dpy, DefaultRootWindow(x.dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(x.dpy);
    return true;
  }
  // A manager reads the state when it takes the window, whenever it starts.
  std::vector<Atom> atoms;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.dpy, x.window, state, 0, 64, False, XA_ATOM, &type, &format, &items, &after, &data) ==
          Success &&
      data != nullptr && format == 32) {
    const auto* held = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i)
      if (held[i] != which) atoms.push_back(held[i]);
  }
  if (data != nullptr) XFree(data);
  if (on) atoms.push_back(which);
  XChangeProperty(x.dpy, x.window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
  XFlush(x.dpy);
  return true;
}

}  // namespace

bool X11SetAbove(SDL_Window* win, bool above) {
  return SetState(win, "_NET_WM_STATE_ABOVE", above);
}

void X11SetTransientFor(SDL_Window* win, SDL_Window* owner, bool modal) {
  XWin x;
  if (!OnX(win, &x)) return;
  SetTransient(x, owner);
  XFlush(x.dpy);
  SetState(win, "_NET_WM_STATE_MODAL", modal);
}

bool X11PointerOnScreen(const SDL_SysWMmsg* msg, int* x, int* y) {
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg->msg.x11.event;
  switch (e.type) {
    case MotionNotify:
      *x = e.xmotion.x_root;
      *y = e.xmotion.y_root;
      return true;
    case ButtonPress:
    case ButtonRelease:
      *x = e.xbutton.x_root;
      *y = e.xbutton.y_root;
      return true;
    case EnterNotify:
    case LeaveNotify:
      *x = e.xcrossing.x_root;
      *y = e.xcrossing.y_root;
      return true;
    default:
      return false;
  }
}

bool X11TakenByWindowManager(const SDL_SysWMmsg* msg) {
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg->msg.x11.event;
  return e.type == ReparentNotify && e.xreparent.parent != DefaultRootWindow(e.xreparent.display);
}

namespace {

// The window straight under the root that holds this one: itself, or a window manager's frame.
::Window RootChild(::Display* dpy, ::Window w) {
  for (int depth = 0; depth < 8; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
  return 0;
}

bool OverrideRedirect(::Display* dpy, ::Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy, w, &a) && a.override_redirect;
}

}  // namespace

void X11Restack(const std::vector<SDL_Window*>& topFirst) {
  std::vector<::Window> wanted;  // root children, topmost first
  ::Display* dpy = nullptr;
  for (SDL_Window* win : topFirst) {
    XWin x;
    if (!OnX(win, &x)) return;
    dpy = x.dpy;
    const ::Window held = RootChild(x.dpy, x.window);
    if (held != 0 && std::find(wanted.begin(), wanted.end(), held) == wanted.end()) wanted.push_back(held);
  }
  if (wanted.size() < 2) return;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return;
  std::vector<::Window> stack(children, children + n);  // bottom first
  if (children != nullptr) XFree(children);
  auto at = [&](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
  bool inOrder = true;
  for (size_t i = 1; i < wanted.size() && inOrder; ++i) inOrder = at(wanted[i - 1]) > at(wanted[i]);
  if (inOrder) return;
  if (X11WithoutWindowManager(topFirst.front())) {
    XRestackWindows(dpy, wanted.data(), static_cast<int>(wanted.size()));
  } else {
    // Raised from the bottom up, each lands above those before it.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it)
      if (OverrideRedirect(dpy, *it)) XRaiseWindow(dpy, *it);
  }
  XFlush(dpy);
}
