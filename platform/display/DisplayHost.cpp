// Shows each visible top-level window as a borderless SDL window holding a copy of its surface.
// SDL is driven by one thread, the first to wait for messages after a window changed; others only
// record what changed.
#include "platform/display/DisplayHost.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/display/SdlInput.h"
#include "platform/gdi/Surface.h"
#include "platform/user/DisplayDriver.h"
#include "platform/user/User.h"
#include "platform/user/WindowSurface.h"

namespace {

struct Host {
  std::mutex lock;
  bool tried = false;
  bool active = false;
  std::thread::id thread;
  std::set<HWND> changed;
  std::set<HWND> dirty;
  std::map<HWND, SDL_Window*> windows;  // display thread only
};

Host& H() {
  static auto* h = new Host;
  return *h;
}

// SDL is driven from the process's main thread, where the program's interface runs.
bool OnMainThread() {
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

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
  h.active = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (h.active) SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  return h.active;
}

void DestroyShown(Host& h, HWND hwnd) {
  auto it = h.windows.find(hwnd);
  if (it == h.windows.end()) return;
  SDL_DestroyWindow(it->second);
  h.windows.erase(it);
}

void Update(Host& h, HWND hwnd) {
  bool show = IsWindow(hwnd) && IsWindowVisible(hwnd) && !IsIconic(hwnd) && GetParent(hwnd) == nullptr &&
              !(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD);
  if (!show) {
    DestroyShown(h, hwnd);
    return;
  }
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = std::max<int>(1, r.right - r.left), ht = std::max<int>(1, r.bottom - r.top);
  SDL_Window*& win = h.windows[hwnd];
  if (win == nullptr) {
    // The title only for this thread's windows: asking another thread could wait on it.
    char title[256] = "";
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
      GetWindowTextA(hwnd, title, sizeof title);
    win = SDL_CreateWindow(title, r.left, r.top, w, ht, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (win == nullptr) {
      h.windows.erase(hwnd);
      return;
    }
    SDL_SetWindowData(win, "hwnd", hwnd);
  } else {
    SDL_SetWindowPosition(win, r.left, r.top);
    SDL_SetWindowSize(win, w, ht);
  }
  COLORREF key;
  BYTE alpha = 255;
  DWORD flags = 0;
  if (GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) && (flags & LWA_ALPHA))
    SDL_SetWindowOpacity(win, alpha / 255.0f);
  else
    SDL_SetWindowOpacity(win, 1.0f);
  h.dirty.insert(hwnd);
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

void Present(Host& h, HWND hwnd) {
  auto it = h.windows.find(hwnd);
  if (it == h.windows.end()) return;
  SDL_Surface* target = SDL_GetWindowSurface(it->second);
  if (target == nullptr) return;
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
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels.data(), s->width, s->height, 32,
                                                          s->stride * 4, SDL_PIXELFORMAT_ARGB8888);
    if (src == nullptr) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, target, nullptr);
    SDL_FreeSurface(src);
  });
  if (!copied) return;
  if (showCaret) {
    SDL_Rect r{caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top};
    SDL_FillRect(target, &r, SDL_MapRGB(target->format, 0, 0, 0));
  }
  SDL_UpdateWindowSurface(it->second);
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
  {
    std::lock_guard<std::mutex> g(h.lock);
    dirty.swap(h.dirty);
  }
  for (HWND hwnd : dirty) Present(h, hwnd);
  ApplyCursor();
  // While a window has the capture the pointer is followed outside our windows too.
  static bool captured = false;
  bool want = GetCapture() != nullptr;
  if (want != captured) {
    SDL_CaptureMouse(want ? SDL_TRUE : SDL_FALSE);
    captured = want;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) DisplayHandleEvent(e, 0);
  return 10;
}

constexpr DisplayDriver kDriver{OnWindowChanged, OnSurfaceDirty, Idle};

// Registers before main, so the first window shown already reaches the display.
[[maybe_unused]] const bool kRegistered = (RegisterDisplayDriver(&kDriver), true);

}  // namespace

HWND DisplayWindowForId(Uint32 id) {
  SDL_Window* w = SDL_GetWindowFromID(id);
  return w ? static_cast<HWND>(SDL_GetWindowData(w, "hwnd")) : nullptr;
}

bool DisplayActive() {
  Host& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  return h.active;
}
