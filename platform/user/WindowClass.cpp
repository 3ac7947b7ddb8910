// Window classes: registration and lookup by name or atom.
#include <strings.h>

#include <cstring>

#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {

WndClass* FindClassLocked(LPCSTR name) {
  if (name == nullptr) return nullptr;
  for (auto& c : S().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : strcasecmp(c->name.c_str(), name) == 0)
      return c.get();
  }
  return nullptr;
}

}  // namespace user

using namespace user;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  Lock lock(Mutex());
  if (FindClassLocked(wc->lpszClassName) != nullptr) return 0;
  auto c = std::make_unique<WndClass>();
  c->name = wc->lpszClassName;
  c->atom = S().nextAtom++;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra < 0 ? 0 : wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra < 0 ? 0 : wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->extra.assign(static_cast<size_t>(c->clsExtra), 0);
  ATOM atom = c->atom;
  S().classes.push_back(std::move(c));
  return atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (wc == nullptr) return 0;
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  Lock lock(Mutex());
  WndClass* c = FindClassLocked(className);
  if (c == nullptr) return FALSE;
  for (auto& [h, w] : S().windows)
    if (w->cls == c) return FALSE;  // still in use
  auto& v = S().classes;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == c) {
      v.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* wc) {
  Lock lock(Mutex());
  WndClass* c = FindClassLocked(className);
  if (c == nullptr || wc == nullptr) return FALSE;
  *wc = WNDCLASSEXA{sizeof(WNDCLASSEXA), c->style,    c->proc,         c->clsExtra,
                    c->wndExtra,         c->instance, c->icon,         c->cursor,
                    c->background,       nullptr,     c->name.c_str(), c->iconSmall};
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
  WNDCLASSEXA ex{};
  if (wc == nullptr || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                  ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR name, int maxCount) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || name == nullptr || maxCount <= 0) return 0;
  int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(maxCount - 1)));
  std::memcpy(name, w->cls->name.data(), static_cast<size_t>(n));
  name[n] = '\0';
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  WndClass* c = w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c->background);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HICON:
      return reinterpret_cast<ULONG_PTR>(c->icon);
    case GCLP_HICONSM:
      return reinterpret_cast<ULONG_PTR>(c->iconSmall);
    case GCL_STYLE:
      return c->style;
    case GCL_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(c->proc);
    default:
      break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= c->extra.size()) {
    ULONG_PTR v;
    std::memcpy(&v, c->extra.data() + index, sizeof v);
    return v;
  }
  return 0;
}

DWORD GetClassLongA(HWND hwnd, int index) {
  return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return 0;
  WndClass* c = w->cls;
  ULONG_PTR old = 0;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      old = reinterpret_cast<ULONG_PTR>(c->background);
      c->background = reinterpret_cast<HBRUSH>(value);
      return old;
    case GCLP_HCURSOR:
      old = reinterpret_cast<ULONG_PTR>(c->cursor);
      c->cursor = reinterpret_cast<HCURSOR>(value);
      return old;
    case GCLP_HICON:
      old = reinterpret_cast<ULONG_PTR>(c->icon);
      c->icon = reinterpret_cast<HICON>(value);
      return old;
    case GCL_STYLE:
      old = c->style;
      c->style = static_cast<UINT>(value);
      return old;
    default:
      break;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c->extra.size()) {
    std::memcpy(&old, c->extra.data() + index, sizeof old);
    std::memcpy(c->extra.data() + index, &value, sizeof value);
  }
  return old;
}
