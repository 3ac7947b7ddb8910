// Shows each visible top-level window as a borderless SDL window holding a copy of its surface.
// SDL is driven by one thread, the first to wait for messages after a window changed; others only
// record what changed. The colour key and the window region of a window are cut out of its shape
// on an X display; the pixels they cut out are shown in the desktop's colour, so a display that
// cannot shape windows never shows the key colour.
// Toward the window manager each window carries its title in UTF-8 and its program's icon; an
// owned one is transient for its owner and typed as what it is; minimising iconifies it, and the
// manager's restoring restores it; areas the display exposes are painted again at once; when a
// window of ours that had the keyboard goes, the active window takes it back. A modal window stays
// above other programs' windows only while one of ours that stays on top shows.
#include "platform/display/DisplayHost.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <cairo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/SdlInput.h"
#include "platform/display/WindowCutOut.h"
#include "platform/display/WindowLook.h"
#include "platform/display/WindowShape.h"
#include "platform/display/X11Window.h"
#include "platform/display/XClipboard.h"
#include "platform/gdi/CairoImage.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surface.h"
#include "platform/user/DisplayDriver.h"
#include "platform/user/Modal.h"
#include "platform/user/User.h"
#include "platform/user/WindowSurface.h"

namespace {

struct Shown {
  SDL_Window* win = nullptr;
  std::vector<std::uint8_t> shape;  // the shape last given to it: 1 shown, 0 cut out
  int shapeW = 0;
  WindowCutOut cutOut;
  bool shaped = false;  // the display cut the shape
  bool minimised = false;  // handed to the window manager to iconify
  std::string title;       // UTF-8, as last given
  HICON icon = nullptr;    // as last given
  int above = -1;          // kept above others, as last given (-1 not given yet)
  HWND transientFor = nullptr;  // the window it is transient for on the display, as last given
};

struct Host {
  std::mutex lock;
  bool tried = false;
  bool active = false;
  bool desktop = false;  // a real display, whose screen the system metrics follow
  RECT bounds{}, work{};
  std::thread::id thread;
  std::set<HWND> changed;
  std::set<HWND> dirty;
  std::map<HWND, Shown> windows;  // display thread only
  HWND focused = nullptr;          // display thread only: the active window last seen
  bool focusLost = false;          // display thread only: a window of ours with the keyboard went
  HWND raised = nullptr;           // display thread only: the modal window last raised above the held
  bool raiseAgain = false;         // display thread only: a held window took the keyboard
};

Host& H() {
  static auto* h = new Host;
  return *h;
}

// SDL is driven from the process's main thread, where the program's interface runs.
bool OnMainThread() {
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

// Headless drivers keep the layer's fixed screen.
bool HeadlessDriver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void ReadScreenLocked(Host& h) {
  SDL_Rect b, u;
  if (SDL_GetDisplayBounds(0, &b) != 0) {
    h.desktop = false;
    return;
  }
  h.bounds = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
  h.work = SDL_GetDisplayUsableBounds(0, &u) == 0 && u.w > 0 && u.h > 0 ? RECT{u.x, u.y, u.x + u.w, u.y + u.h}
                                                                        : h.bounds;
}

void EndAtExit();

bool StartLocked(Host& h) {
  if (h.tried) return h.active;
  h.tried = true;
  h.thread = std::this_thread::get_id();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Windows are presented through window surfaces, never GL: keep the headless driver from loading
  // the GL stack (slow to start, and it leaks at exit).
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 &&
      std::getenv("SDL_VIDEO_EGL_DRIVER") == nullptr)
    setenv("SDL_VIDEO_EGL_DRIVER", "none", 0);
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A click that gives a window the keyboard counts as a click, as every click does.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  h.active = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (h.active) std::atexit(EndAtExit);
  // X windows take their pixels straight, not through a GL texture: for that SDL would make each
  // window again on its first frame, dropping what was set on the X window before (its opacity).
  const char* current = h.active ? SDL_GetCurrentVideoDriver() : nullptr;
  if (current != nullptr && std::strcmp(current, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (h.active) SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  // X events as they come too: where the pointer was on the screen, and a window manager taking a
  // window.
  if (current != nullptr && std::strcmp(current, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  h.desktop = current != nullptr && !HeadlessDriver(current);
  if (h.desktop) ReadScreenLocked(h);
  // The desktop's clipboard where the display is X; headless, the clipboard stays in the process.
  if (current != nullptr && std::strcmp(current, "x11") == 0) StartXClipboard();
  return h.active;
}

// The display's thread closes a headless SDL video at exit, with the display windows still shown;
// from then on the display stays closed. Another thread leaves SDL alone: SDL is driven from one
// thread only. A desktop display is left to the process's end: its server may have gone first, and
// any call on a lost X connection ends the process with an error.
void EndAtExit() {
  Host& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  if (!h.active || h.desktop || h.thread != std::this_thread::get_id()) return;
  for (auto& [hwnd, shown] : h.windows) SDL_DestroyWindow(shown.win);
  h.windows.clear();
  h.changed.clear();
  h.dirty.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  h.active = false;
  h.desktop = false;
}

void DestroyShown(Host& h, HWND hwnd) {
  auto it = h.windows.find(hwnd);
  if (it == h.windows.end()) return;
  if (SDL_GetKeyboardFocus() == it->second.win) h.focusLost = true;
  SDL_DestroyWindow(it->second.win);
  h.windows.erase(it);
}


// The window's icon as the window manager takes it (straight alpha, 0xAARRGGBB).
void SetIcon(Shown& shown, HICON icon) {
  if (icon == shown.icon) return;
  shown.icon = icon;
  const gdi::Image* img = icon != nullptr ? gdi::IconImage(icon) : nullptr;
  if (img == nullptr || img->w <= 0 || img->h <= 0) return;
  std::vector<std::uint32_t> px(img->px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    const bool clear = i < img->clear.size() && img->clear[i] != 0;
    px[i] = clear ? 0u : img->alpha ? img->px[i] : (img->px[i] | 0xFF000000u);
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(px.data(), img->w, img->h, 32, img->w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return;
  SDL_SetWindowIcon(shown.win, s);
  SDL_FreeSurface(s);
}

void Describe(Shown& shown, HWND hwnd) {
  // The title only for this thread's windows: asking another thread could wait on it.
  if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
    std::string title = DisplayTitle(hwnd);
    if (title != shown.title) {
      SDL_SetWindowTitle(shown.win, title.c_str());
      X11SetTitle(shown.win, title);
      shown.title = std::move(title);
    }
  }
  SetIcon(shown, DisplayIcon(hwnd));
}

void Update(Host& h, HWND hwnd, int depth = 0);

bool Topmost(HWND hwnd) {
  const WindowKind kind = DisplayWindowKind(hwnd);
  return (kind == WindowKind::Normal || kind == WindowKind::Dialog) &&
         (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// A window that stays on top of the program's others (a library's tool window).
bool StaysOnTop(HWND hwnd) {
  return Topmost(hwnd) && !PlatformTopmostForModal(hwnd);
}

// A window that stays on top stays above other programs' windows too, while it takes input. While a
// modal window holds it, it leaves the window manager's top layer, so that another program the user
// activates comes above it and above the modal window. A window topmost for a modal loop never
// enters that layer: it is transient for the held window (TransientFor), above that one only.
bool KeptAbove(HWND hwnd) {
  return StaysOnTop(hwnd) && !PlatformHeldByModal(hwnd);
}

// A window manager keeps a window above the others as the program does without one.
void ApplyAbove(HWND hwnd, Shown& shown) {
  const WindowKind kind = DisplayWindowKind(hwnd);
  if (kind != WindowKind::Normal && kind != WindowKind::Dialog) return;
  const int above = KeptAbove(hwnd) ? 1 : 0;
  if (above == shown.above) return;
  shown.above = above;
  if (!X11SetAbove(shown.win, above != 0)) SDL_SetWindowAlwaysOnTop(shown.win, above ? SDL_TRUE : SDL_FALSE);
}

// The window a display window is transient for: its owner. One topmost for a modal loop over an owner
// that is not (the about box over the main window) is transient for the highest shown window that
// stays on top, while one shows, so that a window manager keeps it above that one too.
HWND TransientFor(const Host& h, HWND hwnd) {
  const HWND owner = DisplayTransientOwner(hwnd);
  if (!Topmost(hwnd) || !PlatformTopmostForModal(hwnd) || (owner != nullptr && Topmost(owner))) return owner;
  for (HWND t = GetTopWindow(nullptr); t != nullptr; t = GetWindow(t, GW_HWNDNEXT)) {
    auto it = h.windows.find(t);
    if (t != hwnd && it != h.windows.end() && !it->second.minimised && StaysOnTop(t)) return t;
  }
  return owner;
}

// Follows the windows shown beside it: transient for another than its owner, a window is modal for
// that one, so that a window manager raises the two together.
void ApplyTransient(const Host& h, HWND hwnd, Shown& shown) {
  const HWND to = TransientFor(h, hwnd);
  if (to == shown.transientFor) return;
  shown.transientFor = to;
  auto it = h.windows.find(to);
  X11SetTransientFor(shown.win, it != h.windows.end() ? it->second.win : nullptr, to != DisplayTransientOwner(hwnd));
}

// A new display window, typed and made transient before it is mapped.
SDL_Window* Create(Host& h, HWND hwnd, HWND transientFor, const RECT& r, int depth) {
  const WindowKind kind = DisplayWindowKind(hwnd);
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
  // Menus and tooltips sit outside the window manager's control, as pop-ups do.
  if (kind == WindowKind::Menu || kind == WindowKind::DropDown) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  if (kind == WindowKind::Tooltip) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
  const int w = std::max<int>(1, r.right - r.left), ht = std::max<int>(1, r.bottom - r.top);
  SDL_Window* win = SDL_CreateWindow("", r.left, r.top, w, ht, flags);
  if (win == nullptr) return nullptr;
  SDL_SetWindowData(win, "hwnd", hwnd);
  SDL_Window* owner = nullptr;
  if (transientFor != nullptr) {
    if (h.windows.find(transientFor) == h.windows.end() && depth < 4) Update(h, transientFor, depth + 1);
    auto it = h.windows.find(transientFor);
    if (it != h.windows.end()) owner = it->second.win;
  }
  X11SetRole(win, owner, kind);
  if (transientFor != DisplayTransientOwner(hwnd)) X11SetTransientFor(win, owner, true);
  return win;
}

// Iconifies through the window manager; without one the window stays on the screen, restored.
void Minimise(HWND hwnd, Shown& shown) {
  if (X11WithoutWindowManager(shown.win)) {
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return;
  }
  SDL_MinimizeWindow(shown.win);
}

// Moves and sizes only what changed: SDL raises a fixed-size window it sizes, and a raise that
// exposes the window below has that one painted and changed again.
void Place(SDL_Window* win, int x, int y, int w, int ht) {
  int atX = 0, atY = 0, oldW = 0, oldH = 0;
  SDL_GetWindowPosition(win, &atX, &atY);
  SDL_GetWindowSize(win, &oldW, &oldH);
  if (atX != x || atY != y) SDL_SetWindowPosition(win, x, y);
  if (oldW != w || oldH != ht) SDL_SetWindowSize(win, w, ht);
}

void Update(Host& h, HWND hwnd, int depth) {
  // Every top-level window gets its own display window, owned pop-ups (dialogs) too.
  const bool show = IsWindow(hwnd) && IsWindowVisible(hwnd) && !(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD);
  const bool iconic = show && IsIconic(hwnd);
  auto found = h.windows.find(hwnd);
  if (!show || (iconic && found == h.windows.end())) {
    DestroyShown(h, hwnd);
    return;
  }
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = std::max<int>(1, r.right - r.left), ht = std::max<int>(1, r.bottom - r.top);
  Shown& shown = h.windows[hwnd];
  if (shown.win == nullptr) {
    const HWND transientFor = TransientFor(h, hwnd);
    shown.win = Create(h, hwnd, transientFor, r, depth);
    if (shown.win == nullptr) {
      h.windows.erase(hwnd);
      return;
    }
    shown.transientFor = transientFor;
    Describe(shown, hwnd);
    ApplyAbove(hwnd, shown);
    SDL_ShowWindow(shown.win);
  } else {
    Describe(shown, hwnd);
    if (!iconic) Place(shown.win, r.left, r.top, w, ht);
  }
  if (iconic != shown.minimised) {
    shown.minimised = iconic;
    if (iconic)
      Minimise(hwnd, shown);
    else
      SDL_RestoreWindow(shown.win);
  }
  COLORREF key;
  BYTE alpha = 255;
  DWORD flags = 0;
  if (GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) && (flags & LWA_ALPHA))
    SDL_SetWindowOpacity(shown.win, alpha / 255.0f);
  else
    SDL_SetWindowOpacity(shown.win, 1.0f);
  std::lock_guard<std::mutex> g(h.lock);
  h.dirty.insert(hwnd);
}

// Adds the window to the order after the shown windows it owns, so that each stays above its owner.
void AddAbove(const Host& h, const std::vector<HWND>& layer, HWND hwnd, std::vector<HWND>* order) {
  if (std::find(order->begin(), order->end(), hwnd) != order->end()) return;
  for (HWND other : layer)
    if (other != hwnd && DisplayTransientOwner(other) == hwnd) AddAbove(h, layer, other, order);
  order->push_back(hwnd);
}

// The display shows the windows in the order the program stacks them, owned ones above their owner.
void Restack(Host& h) {
  std::vector<HWND> layer, order;
  for (HWND t = GetTopWindow(nullptr); t != nullptr; t = GetWindow(t, GW_HWNDNEXT)) {
    auto it = h.windows.find(t);
    if (it != h.windows.end() && !it->second.minimised) layer.push_back(t);
  }
  for (HWND t : layer) AddAbove(h, layer, t, &order);
  std::vector<SDL_Window*> wins;
  for (HWND t : order) wins.push_back(h.windows[t].win);
  X11Restack(wins);
}

// A move the window manager made (the user dragged the window through it) becomes the window's own
// position. A move of our own is followed by SDL before it reports one; while a window of ours drags
// with the mouse captured, late reports of its earlier steps are left alone.
void FollowMove(HWND hwnd, const SDL_WindowEvent& e) {
  if (GetCapture() != nullptr || X11WithoutWindowManager(SDL_GetWindowFromID(e.windowID))) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  if (r.left == e.data1 && r.top == e.data2) return;
  SetWindowPos(hwnd, nullptr, e.data1, e.data2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// What the window manager did to a window: iconified or restored it, moved it, or exposed part of it.
void OnWindowEvent(Host& h, const SDL_WindowEvent& e) {
  HWND hwnd = DisplayWindowForId(e.windowID);
  auto it = h.windows.find(hwnd);
  if (hwnd == nullptr || it == h.windows.end()) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED: {
      {
        std::lock_guard<std::mutex> g(h.lock);
        h.dirty.insert(hwnd);
      }
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      break;
    }
    // The program follows with its own minimise or restore; asking SDL for the state the window
    // is already in then does nothing.
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!IsIconic(hwnd)) PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (IsIconic(hwnd)) PostMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (!IsIconic(hwnd)) FollowMove(hwnd, e);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A window manager's fallback or a click may give the keyboard to a window that takes no input
      // (a modal window's owner, or any window a modal one holds): it goes on to the active window.
      if (!IsWindowEnabled(hwnd) || PlatformHeldByModal(hwnd)) {
        h.focused = nullptr;
        h.raiseAgain = true;
      }
      break;
    default:
      break;
  }
}

// When the active window changes while the keyboard is ours (one of our windows has it, or the one
// that had it went away, or no window manager hands it out), the active window takes it; so it does
// when a window of ours that had the keyboard went (a drop-down list that took it from the active
// window, whose closing leaves the keyboard nowhere without a window manager).
void HandFocus(Host& h) {
  HWND active = GetActiveWindow();
  if (active == h.focused && !h.focusLost) return;
  auto it = h.windows.find(active);
  if (it == h.windows.end() || it->second.minimised) return;
  h.focused = active;
  SDL_Window* win = it->second.win;
  if (SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS) {
    h.focusLost = false;
    return;
  }
  if (SDL_GetKeyboardFocus() == nullptr && !h.focusLost && !X11WithoutWindowManager(win)) return;
  h.focusLost = false;
  SDL_SetWindowInputFocus(win);
}

// A window manager stacks a modal window that holds the others above them when it shows, and again
// when a window it holds took the keyboard: the click that gave it raised that one above.
void RaiseHolder(Host& h) {
  const HWND holder = PlatformModalHolder();
  if (holder == h.raised && !h.raiseAgain) return;
  h.raiseAgain = false;
  auto it = h.windows.find(holder);
  if (it == h.windows.end() || it->second.minimised) return;
  h.raised = holder;
  if (!X11WithoutWindowManager(it->second.win)) SDL_RaiseWindow(it->second.win);
}

SDL_SystemCursor SystemCursorFor(int id) {
  switch (id) {
    case 32513:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
      return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
      return SDL_SYSTEM_CURSOR_NO;
    case 32649:
      return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// Shows the shape the window manager last set (standard cursors only).
void ApplyCursor() {
  static std::map<int, SDL_Cursor*> made;
  static int shown = -1;
  int id = PlatformStandardCursorId(GetCursor());
  if (id == shown) return;
  SDL_Cursor*& c = made[id];
  if (c == nullptr) c = SDL_CreateSystemCursor(SystemCursorFor(id));
  if (c != nullptr) SDL_SetCursor(c);
  shown = id;
}

// Cuts an X window to the pixels left open, one rectangle per run of a row; a window that cuts
// nothing gets its whole rectangle back. Other displays cannot be shaped.
void ApplyShape(Shown& shown, const std::vector<std::uint8_t>& open, int w, int h) {
  if (open == shown.shape && w == shown.shapeW) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(shown.win, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* dpy = info.info.x11.display;
  int event, error;
  if (!XShapeQueryExtension(dpy, &event, &error)) return;
  std::vector<XRectangle> runs;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = open.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < w && row[end]) ++end;
      runs.push_back({static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(end - x), 1});
      x = end;
    }
  }
  XShapeCombineRectangles(dpy, info.info.x11.window, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()),
                          ShapeSet, YXBanded);
  XFlush(dpy);
  shown.shape = open;
  shown.shapeW = w;
  shown.shaped = true;
}

void Present(Host& h, HWND hwnd) {
  auto it = h.windows.find(hwnd);
  if (it == h.windows.end()) return;
  Shown& shown = it->second;
  SDL_Surface* target = SDL_GetWindowSurface(shown.win);
  if (target == nullptr) return;
  WindowShape shape;
  ReadWindowShape(hwnd, &shape);
  int shapeW = 0, shapeH = 0;
  // The caret's place, read before the surface is held.
  HWND owner;
  RECT caret;
  bool showCaret = PlatformCaretShown(&owner, &caret) && GetAncestor(owner, GA_ROOT) == hwnd;
  if (showCaret) {
    POINT o{0, 0};
    MapWindowPoints(owner, nullptr, &o, 1);
    RECT top;
    GetWindowRect(hwnd, &top);
    OffsetRect(&caret, o.x - top.left, o.y - top.top);
  }
  bool copied = PlatformWithWindowSurface(hwnd, [&](GdiSurface* s) {
    void* pixels = s->pixels.data();
    int pitch = s->stride * 4;
    if (shape.Cuts()) {
      COLORREF desk = GetSysColor(COLOR_DESKTOP);
      const std::uint32_t fill =
          0xFF000000u | (GetRValue(desk) << 16) | (GetGValue(desk) << 8) | GetBValue(desk);
      pixels = shown.cutOut.Cut(shape, s, fill);
      pitch = s->width * 4;
      shapeW = s->width;
      shapeH = s->height;
    }
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, s->width, s->height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (src == nullptr) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, target, nullptr);
    SDL_FreeSurface(src);
  });
  if (!copied) return;
  if (shapeW > 0) {
    ApplyShape(shown, shown.cutOut.Open(), shapeW, shapeH);
  } else if (shown.shaped) {
    // The key or the region went away: the whole window shows again.
    std::vector<std::uint8_t> all;
    int w = 0, ht = 0;
    SDL_GetWindowSize(shown.win, &w, &ht);
    all.assign(static_cast<size_t>(w) * static_cast<size_t>(ht), 1);
    ApplyShape(shown, all, w, ht);
    shown.shaped = false;
  }
  if (showCaret) {
    SDL_Rect r{caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top};
    SDL_FillRect(target, &r, SDL_MapRGB(target->format, 0, 0, 0));
  }
  SDL_UpdateWindowSurface(shown.win);
}

void OnWindowChanged(HWND topLevel) {
  Host& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  h.changed.insert(topLevel);
}

void OnSurfaceDirty(HWND topLevel) {
  Host& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  h.dirty.insert(topLevel);
}

int Idle() {
  Host& h = H();
  std::set<HWND> changed, dirty;
  {
    std::lock_guard<std::mutex> g(h.lock);
    if (h.tried && h.thread != std::this_thread::get_id()) return -1;
    if (!h.tried && !OnMainThread()) return -1;
    if (!h.tried && h.changed.empty()) return -1;
    if (!StartLocked(h)) {
      h.changed.clear();
      h.dirty.clear();
      return -1;
    }
    changed.swap(h.changed);
  }
  for (HWND hwnd : changed) Update(h, hwnd);
  if (!changed.empty()) {
    // Which windows stay above others, and what a modal window is transient for, follow the windows
    // shown beside them.
    for (auto& [hwnd, shown] : h.windows) {
      ApplyAbove(hwnd, shown);
      ApplyTransient(h, hwnd, shown);
    }
    Restack(h);
  }
  {
    std::lock_guard<std::mutex> g(h.lock);
    dirty.swap(h.dirty);
  }
  for (HWND hwnd : dirty) Present(h, hwnd);
  HandFocus(h);
  RaiseHolder(h);
  ApplyCursor();
  // While a window has the capture the pointer is followed outside our windows too.
  static bool captured = false;
  bool want = GetCapture() != nullptr;
  if (want != captured) {
    SDL_CaptureMouse(want ? SDL_TRUE : SDL_FALSE);
    captured = want;
  }
  SDL_Event e;
  // SDL passes an X event on before the events it makes of it: a pointer event takes the place on
  // the screen its X event gave.
  POINT pointer{0, 0};
  bool pointerKnown = false;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_SYSWMEVENT) {
      int x = 0, y = 0;
      if (X11PointerOnScreen(e.syswm.msg, &x, &y)) {
        pointer = POINT{x, y};
        pointerKnown = true;
      }
      // A manager that started after the window was shown knows nothing of what was asked of it.
      if (X11TakenByWindowManager(e.syswm.msg))
        for (auto& [hwnd, shown] : h.windows) {
          shown.above = -1;
          ApplyAbove(hwnd, shown);
        }
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) OnWindowEvent(h, e.window);
    if (e.type == SDL_DISPLAYEVENT) {
      std::lock_guard<std::mutex> g(h.lock);
      if (h.desktop) ReadScreenLocked(h);
    }
    const bool fromPointer =
        e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
    DisplayHandleEvent(e, 0, fromPointer && pointerKnown ? &pointer : nullptr);
    if (fromPointer) pointerKnown = false;
  }
  return 10;
}

// A desktop session names its display; a headless run keeps the fixed screen without starting one.
bool WantsDesktop() {
  if (HeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

bool Screen(RECT* bounds, RECT* work) {
  Host& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  // The screen is asked for before the first window shows (to centre it): start the display then.
  if (!h.tried && (!WantsDesktop() || !OnMainThread())) return false;
  if (!StartLocked(h) || !h.desktop) return false;
  *bounds = h.bounds;
  *work = h.work;
  return true;
}

constexpr DisplayDriver kDriver{OnWindowChanged, OnSurfaceDirty, Idle, Screen};

// Registers before main, so the first window shown already reaches the display.
[[maybe_unused]] const bool kRegistered = (RegisterDisplayDriver(&kDriver), true);

}  // namespace

HWND DisplayWindowForId(Uint32 id) {
  SDL_Window* w = SDL_GetWindowFromID(id);
  return w ? static_cast<HWND>(SDL_GetWindowData(w, "hwnd")) : nullptr;
}

bool DisplayShownAt(HWND topLevel, Uint32* id, POINT* at) {
  Host& h = H();
  if (h.thread != std::this_thread::get_id()) return false;
  auto it = h.windows.find(topLevel);
  if (it == h.windows.end()) return false;
  *id = SDL_GetWindowID(it->second.win);
  SDL_GetWindowPosition(it->second.win, &at->x, &at->y);
  return true;
}

bool DisplayActive() {
  Host& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  return h.active;
}

bool DisplayShapesWindow(HWND topLevel) {
  Host& h = H();
  if (h.thread != std::this_thread::get_id()) return false;
  auto it = h.windows.find(topLevel);
  return it != h.windows.end() && it->second.shaped;
}

BOOL DisplaySaveShownPng(HWND topLevel, const char* path) {
  Host& h = H();
  if (path == nullptr || h.thread != std::this_thread::get_id()) return FALSE;
  auto it = h.windows.find(topLevel);
  if (it == h.windows.end()) return FALSE;
  SDL_Surface* shown = SDL_GetWindowSurface(it->second.win);
  if (shown == nullptr) return FALSE;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_ARGB8888, 0);
  if (copy == nullptr) return FALSE;
  cairo_surface_t* img = gdi::NewImageSurface(CAIRO_FORMAT_RGB24, copy->w, copy->h);
  if (img == nullptr) {
    SDL_FreeSurface(copy);
    return FALSE;
  }
  cairo_surface_flush(img);
  for (int y = 0; y < copy->h; ++y)
    std::memcpy(cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img),
                static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch, static_cast<size_t>(copy->w) * 4);
  cairo_surface_mark_dirty(img);
  SDL_FreeSurface(copy);
  cairo_status_t st = cairo_surface_write_to_png(img, path);
  cairo_surface_destroy(img);
  return st == CAIRO_STATUS_SUCCESS ? TRUE : FALSE;
}
