// Creating and destroying windows, window longs, the tree relations and window text.
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Threads.h"
#include "platform/user/DisplayDriver.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Modal.h"
#include "platform/user/Paint.h"
#include "platform/user/SystemMenu.h"
#include "platform/user/UserState.h"

namespace user {
WndClass* FindClassLocked(LPCSTR name);
}

using namespace user;

namespace {

constexpr int kDefaultX = 64, kDefaultY = 48, kDefaultW = 480, kDefaultH = 360;

Wnd* NewWindowLocked(ThreadQueue* queue, WndClass* cls, DWORD exStyle, DWORD style, Wnd* parent, HWND owner) {
  auto w = std::make_unique<Wnd>();
  w->handle = reinterpret_cast<HWND>(S().nextHandle);
  S().nextHandle += 4;
  w->cls = cls;
  w->queue = queue;
  w->proc = cls->proc;
  w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  Wnd* raw = w.get();
  S().windows.emplace(raw->handle, std::move(w));
  // Children go below their older siblings, so that creation order is the tab order; top-level
  // windows open on top.
  if (parent != nullptr)
    parent->children.push_back(raw);
  else
    InsertAt(S().topLevels, (exStyle & WS_EX_TOPMOST) ? 0 : FirstNonTopmostLocked(), raw);
  return raw;
}

void UnlinkLocked(Wnd* w) {
  auto& sibs = SiblingsLocked(w);
  sibs.erase(std::remove(sibs.begin(), sibs.end(), w), sibs.end());
}

void CollectSubtree(Wnd* w, std::vector<HWND>* out) {
  out->push_back(w->handle);
  for (Wnd* c : w->children) CollectSubtree(c, out);
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHwnd, HMENU menu, HINSTANCE instance, LPVOID param) {
  HWND hwnd;
  CREATESTRUCTA cs{};
  ThreadQueue* queue = CurrentQueue();
  {
    Lock lock(Mutex());
    WndClass* cls = FindClassLocked(className);
    if (cls == nullptr) return nullptr;
    Wnd* parent = nullptr;
    HWND owner = nullptr;
    if (style & WS_CHILD) {
      parent = FindLocked(parentHwnd);
      if (parent == nullptr) return nullptr;
    } else if (parentHwnd != nullptr && parentHwnd != HWND_MESSAGE) {
      Wnd* o = TopLevelLocked(FindLocked(parentHwnd));
      if (o == nullptr) return nullptr;
      owner = o->handle;
      // A window owned by a topmost window is topmost too, so it never opens behind its owner.
      if (o->exStyle & WS_EX_TOPMOST) exStyle |= WS_EX_TOPMOST;
    }
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CLIPSIBLINGS | WS_CAPTION;
    if (x == CW_USEDEFAULT) x = y = (style & WS_CHILD) ? 0 : kDefaultX;
    if (width == CW_USEDEFAULT) {
      width = kDefaultW;
      height = kDefaultH;
    }
    if (y == CW_USEDEFAULT) y = (style & WS_CHILD) ? 0 : kDefaultY;
    width = std::max(width, 0);
    height = std::max(height, 0);
    Wnd* w = NewWindowLocked(queue, cls, exStyle, style, parent, owner);
    w->instance = instance;
    w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->rect = RECT{x, y, x + width, y + height};
    w->client = RECT{0, 0, width, height};
    if (parent == nullptr) w->surface = GdiCreateSurface(std::max(width, 1), std::max(height, 1));
    hwnd = w->handle;
    cs = CREATESTRUCTA{
        param,      instance,  menu,   parentHwnd, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT calc;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return nullptr;
    calc = w->rect;
  }
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return nullptr;
    w->client = RECT{calc.left - w->rect.left, calc.top - w->rect.top, calc.right - w->rect.left,
                     calc.bottom - w->rect.top};
    if (RectSet::Empty(w->client)) w->client.right = w->client.left, w->client.bottom = w->client.top;
  }
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT rc;
  if (!GetClientRect(hwnd, &rc)) return nullptr;
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  POINT origin{0, 0};
  MapWindowPoints(hwnd, GetParent(hwnd), &origin, 1);
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessageA(parentHwnd, WM_PARENTNOTIFY,
                 MAKEWPARAM(WM_CREATE, static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(menu))),
                 reinterpret_cast<LPARAM>(hwnd));
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned, subtree;
  bool isChild, modal;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    // The main thread's windows outlive its queue at exit, where static objects (a library's, as it
    // unloads) may still destroy theirs. Nobody takes their messages then, and taking them apart
    // without those would lose what their controls hold: they stay whole until the process ends.
    if (w->queue == nullptr) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;
    isChild = w->parent != nullptr;
    modal = w->modal;
    if (!isChild)
      for (auto& [h, o] : S().windows)
        if (o->owner == hwnd && !o->destroying) owned.push_back(h);
  }
  // A modal window that goes while its loop runs (with its owner) lets go of what it held.
  if (modal) PlatformSetModal(hwnd, FALSE);
  for (HWND o : owned) DestroyWindow(o);
  if (IsWindowVisible(hwnd) || (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (isChild && !(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY))
    SendMessageA(GetParent(hwnd), WM_PARENTNOTIFY,
                 MAKEWPARAM(WM_DESTROY, static_cast<DWORD>(GetDlgCtrlID(hwnd))),
                 reinterpret_cast<LPARAM>(hwnd));
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return TRUE;
    CollectSubtree(w, &subtree);
    for (HWND h : subtree) {
      FindLocked(h)->destroying = true;
      OnWindowGoneLocked(h);
    }
  }
  // WM_DESTROY goes to the parent before its children; WM_NCDESTROY to the children first.
  for (HWND h : subtree)
    if (IsWindow(h)) SendMessageA(h, WM_DESTROY, 0, 0);
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    if (!IsWindow(*it)) continue;
    SendMessageA(*it, WM_NCDESTROY, 0, 0);
    GdiSurface* surface = nullptr;
    HRGN rgn = nullptr;
    {
      Lock lock(Mutex());
      Wnd* w = FindLocked(*it);
      if (w == nullptr) continue;
      OnWindowGoneLocked(*it);
      ReleaseSendsForLocked(*it);
      auto& timers = S().timers;
      timers.erase(
          std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == *it; }),
          timers.end());
      for (Wnd* c : w->children) c->parent = nullptr;  // already gone or going
      UnlinkLocked(w);
      surface = w->surface;
      rgn = w->windowRgn;
      S().windows.erase(*it);
    }
    user::ForgetSystemMenu(*it);
    if (rgn != nullptr) DeleteObject(rgn);
    if (surface != nullptr) {
      user::TellDisplayWindowChanged(*it);
      GdiDestroySurface(surface);
    }
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  Lock lock(Mutex());
  return FindLocked(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  return w != nullptr && IsVisibleLocked(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  return w != nullptr && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock lock(Mutex());
  Wnd* p = FindLocked(parent);
  Wnd* w = FindLocked(hwnd);
  return p != nullptr && w != nullptr && w != p && IsDescendantLocked(p, w);
}

BOOL IsIconic(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0;
}
BOOL IsZoomed(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// ---- window longs --------------------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_ID:
      return w->id;
    default:
      break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR old = 0;
  bool styleChanged = false;
  HWND top = nullptr;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return 0;
    switch (index) {
      case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
      case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
      case GWLP_HWNDPARENT:
        old = reinterpret_cast<LONG_PTR>(w->owner);
        if (w->parent == nullptr) w->owner = reinterpret_cast<HWND>(value);
        return old;
      case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        styleChanged = true;
        break;
      case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        if (!(w->exStyle & WS_EX_LAYERED)) w->layeredFlags = 0;
        styleChanged = true;
        break;
      case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
      case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
      default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
          std::memcpy(&old, w->extra.data() + index, sizeof old);
          std::memcpy(w->extra.data() + index, &value, sizeof value);
        } else if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
          LONG o32, v32 = static_cast<LONG>(value);
          std::memcpy(&o32, w->extra.data() + index, sizeof o32);
          std::memcpy(w->extra.data() + index, &v32, sizeof v32);
          old = o32;
        }
        return old;
    }
    if (styleChanged && w->parent == nullptr) top = w->handle;
  }
  if (top != nullptr) user::TellDisplayWindowChanged(top);
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || name == nullptr) return FALSE;
  w->props[IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it =
      w->props.find(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it =
      w->props.find(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// ---- relations -----------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return nullptr;
  if (w->parent != nullptr && (w->style & WS_CHILD)) return w->parent->handle;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return nullptr;
  if (flags == GA_PARENT) return w->parent ? w->parent->handle : nullptr;
  Wnd* top = TopLevelLocked(w);
  if (flags == GA_ROOTOWNER) {
    while (top->owner != nullptr) {
      Wnd* o = FindLocked(top->owner);
      if (o == nullptr) break;
      top = TopLevelLocked(o);
    }
  }
  return top->handle;
}

HWND SetParent(HWND child, HWND newParent) {
  HWND old;
  bool wasVisible;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(child);
    Wnd* p = newParent ? FindLocked(newParent) : nullptr;
    if (w == nullptr || (newParent != nullptr && p == nullptr) || (p && IsDescendantLocked(w, p)))
      return nullptr;
    old = w->parent ? w->parent->handle : nullptr;
    wasVisible = (w->style & WS_VISIBLE) != 0;
  }
  if (wasVisible) ShowWindow(child, SW_HIDE);
  HWND top = nullptr;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(child);
    Wnd* p = newParent ? FindLocked(newParent) : nullptr;
    if (w == nullptr) return nullptr;
    UnlinkLocked(w);
    w->parent = p;
    if (p != nullptr) {
      InsertAt(p->children, 0, w);
      if (w->surface != nullptr) {
        top = w->handle;
        GdiDestroySurface(w->surface);
        w->surface = nullptr;
      }
    } else {
      InsertAt(S().topLevels, 0, w);
      if (w->surface == nullptr)
        w->surface = GdiCreateSurface(std::max<int>(1, w->rect.right - w->rect.left),
                                      std::max<int>(1, w->rect.bottom - w->rect.top));
    }
  }
  if (top != nullptr) user::TellDisplayWindowChanged(top);
  if (wasVisible) ShowWindow(child, SW_SHOWNA);
  return old != nullptr ? old : GetDesktopWindow();
}

HWND GetDesktopWindow() {
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
  auto& sibs = SiblingsLocked(w);
  auto it = std::find(sibs.begin(), sibs.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST:
      return sibs.front()->handle;
    case GW_HWNDLAST:
      return sibs.back()->handle;
    case GW_HWNDNEXT:
      return (it + 1) == sibs.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
      return it == sibs.begin() ? nullptr : (*(it - 1))->handle;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr) {
    Lock lock(Mutex());
    return S().topLevels.empty() ? nullptr : S().topLevels.front()->handle;
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT cmd) {
  return GetWindow(hwnd, cmd);
}

HWND GetDlgItem(HWND dialog, int id) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(dialog);
  if (w == nullptr) return nullptr;
  for (Wnd* c : w->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  return (w != nullptr && (w->style & WS_CHILD)) ? static_cast<int>(w->id) : 0;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  Lock lock(Mutex());
  WndClass* cls = className ? FindClassLocked(className) : nullptr;
  if (className != nullptr && cls == nullptr) return nullptr;
  for (Wnd* w : S().topLevels) {
    if (w->destroying) continue;
    if (cls != nullptr && w->cls != cls) continue;
    if (windowName != nullptr && w->text != windowName) continue;
    return w->handle;
  }
  return nullptr;
}

static std::vector<HWND> Handles(const std::vector<Wnd*>& v, bool deep) {
  std::vector<HWND> out;
  for (Wnd* w : v) {
    out.push_back(w->handle);
    if (deep) {
      auto sub = Handles(w->children, true);
      out.insert(out.end(), sub.begin(), sub.end());
    }
  }
  return out;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(parent);
    if (w == nullptr || proc == nullptr) return FALSE;
    list = Handles(w->children, true);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Lock lock(Mutex());
    if (proc == nullptr) return FALSE;
    list = Handles(S().topLevels, false);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || w->queue == nullptr) return 0;
  if (processId != nullptr) *processId = GetCurrentProcessId();
  return w->queue->threadId;
}

// ---- text ----------------------------------------------------------------------------------

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  text[0] = '\0';
  return static_cast<int>(
      SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND hwnd) {
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

UINT RegisterWindowMessageA(LPCSTR name) {
  if (name == nullptr || *name == '\0') return 0;
  Lock lock(Mutex());
  auto& m = S().registeredMessages;
  auto it = m.find(name);
  if (it != m.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(m.size());
  if (id > 0xFFFF) return 0;
  m.emplace(name, id);
  return id;
}
