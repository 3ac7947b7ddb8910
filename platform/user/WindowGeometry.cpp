// Window and client rectangles, coordinate mapping, hit-testing of windows, window regions and
// layered attributes.
#include <algorithm>

#include "platform/user/DisplayDriver.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"
#include "platform/user/WindowSurface.h"

using namespace user;

// Reports the outer rectangle in screen coordinates, as WindowRectScreenLocked computes it.
// Returns FALSE and leaves rect untouched when the handle is unknown or rect is null.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = WindowRectScreenLocked(w);
  return TRUE;
}

// The client origin is always 0,0. The size comes from w->client, which is kept relative to the
// window's own top-left corner. For example, a client of {4,24,204,124} reports {0,0,200,100}.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

// Shifts the point by the client area's top-left corner in screen coordinates. ScreenToClient
// undoes exactly this shift.
BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = ClientOriginScreenLocked(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = ClientOriginScreenLocked(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen, whose origin stays 0,0. Any other handle that cannot be
// found makes the call return 0 without touching the points.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Lock lock(Mutex());
  POINT a{0, 0}, b{0, 0};
  if (from != nullptr) {
    Wnd* w = FindLocked(from);
    if (w == nullptr) return 0;
    a = ClientOriginScreenLocked(w);
  }
  if (to != nullptr) {
    Wnd* w = FindLocked(to);
    if (w == nullptr) return 0;
    b = ClientOriginScreenLocked(w);
  }
  // Worked example: a source client origin at (100,50) and a target at (10,20) give dx=90 and
  // dy=30, so every point moves by (+90,+30).
  LONG dx = a.x - b.x, dy = a.y - b.y;
  // A null points array with a non-zero count moves nothing, but the offset is still returned.
  // Passing a RECT with count 2 maps both of its corners.
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The x offset goes in the low word and the y offset in the high word.
  return MAKELONG(static_cast<DWORD>(dx), static_cast<DWORD>(dy));
}

namespace user {

// The test is half-open, so the right and bottom edges lie outside. With {0,0,10,10}, the point
// (9,9) is inside and (10,0) is not.
static bool InRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// True when the window's own shape (window region, colour key, zero alpha) lets the point through.
static bool ShapeLetsThroughLocked(Wnd* w, POINT screen) {
  // The point is made relative to the window rectangle's top-left corner, which is the frame the
  // window region uses.
  POINT o = WindowOriginScreenLocked(w);
  int x = screen.x - o.x, y = screen.y - o.y;
  if (w->windowRgn != nullptr && !PtInRegion(w->windowRgn, x, y)) return true;
  // Alpha and colour-key transparency count only for top-level layered windows. A child, or a
  // window that is not layered, stops the point here unless its region already let it through.
  if (!(w->exStyle & WS_EX_LAYERED) || w->parent != nullptr) return false;
  if ((w->layeredFlags & LWA_ALPHA) && w->layeredAlpha == 0) return true;
  // For a colour key, a point outside the surface's bounds does not let the point through.
  if ((w->layeredFlags & LWA_COLORKEY) && w->surface != nullptr) {
    std::lock_guard<std::recursive_mutex> g(w->surface->lock);
    if (x < 0 || y < 0 || x >= w->surface->width || y >= w->surface->height) return false;
    // The pixel is read while the surface lock is held, and its red, green and blue bytes are
    // rebuilt into a COLORREF. It is then compared with the low 24 bits of the key.
    std::uint32_t p = w->surface->Row(y)[x];
    COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    return c == (w->layeredKey & 0xFFFFFF);
  }
  return false;
}

// Windows under the point, deepest and topmost first.
static void CandidatesLocked(Wnd* w, POINT screen, std::vector<HWND>* out) {
  // A hidden or minimized window is skipped together with its whole subtree.
  if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return;
  if (!InRect(WindowRectScreenLocked(w), screen) || ShapeLetsThroughLocked(w, screen)) return;
  POINT co = ClientOriginScreenLocked(w);
  RECT client{co.x, co.y, co.x + (w->client.right - w->client.left),
              co.y + (w->client.bottom - w->client.top)};
  // Children are searched only when the point falls in the client area, so a point over the frame
  // or caption never reaches a child. Each child is pushed before its parent, giving the
  // deepest-first order.
  if (InRect(client, screen))
    for (Wnd* c : w->children) CandidatesLocked(c, screen, out);
  out->push_back(w->handle);
}

// The candidates are collected under the lock. The lock is released before any WM_NCHITTEST is
// sent, so window procedures run without it.
HWND HitWindow(POINT screen, int* hitOut) {
  std::vector<HWND> candidates;
  {
    Lock lock(Mutex());
    for (Wnd* top : S().topLevels) CandidatesLocked(top, screen, &candidates);
  }
  for (HWND h : candidates) {
    LRESULT hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // A window that answers HTTRANSPARENT, or that was destroyed while the message ran, hands the
    // point to the next candidate. The first other candidate wins, and its hit code is reported.
    if (hit == HTTRANSPARENT || !IsWindow(h)) continue;
    if (hitOut != nullptr) *hitOut = static_cast<int>(hit);
    return h;
  }
  if (hitOut != nullptr) *hitOut = HTNOWHERE;
  return nullptr;
}

}  // namespace user

HWND WindowFromPoint(POINT point) {
  return HitWindow(point, nullptr);
}

// The point is in the parent's client coordinates and is compared with each child's stored rect
// directly. Visibility is not checked. The first child in list order that contains the point wins.
// A point outside the client area gives null, and a point inside it with no child there gives the
// parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Lock lock(Mutex());
  Wnd* p = FindLocked(parent);
  if (p == nullptr) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!InRect(client, point)) return nullptr;
  for (Wnd* c : p->children)
    if (InRect(c->rect, point)) return c->handle;
  return parent;
}

// Grows a client rectangle outward by the frame insets that FrameMetrics gives for the style. The
// menu argument is ignored. With insets {4,24,4,4}, the rectangle {0,0,200,100} becomes
// {-4,-24,204,104}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  RECT in;
  FrameMetrics(style, exStyle, &in);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

// Same as the Ex form with no extended style.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

// Returns 0 only for an unknown window, and 1 otherwise. A null region clears the shape.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  HRGN old;
  HWND top;
  bool child;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return 0;
    old = w->windowRgn;
    w->windowRgn = region;  // the window owns it from now on
    top = TopLevelLocked(w)->handle;
    child = w->parent != nullptr;
  }
  // The previous region is deleted after the lock is released. It is kept when the caller passes
  // the same handle again, which would otherwise delete the region the window now holds.
  if (old != nullptr && old != region) DeleteObject(old);
  if (redraw) {
    // A child's old and new shapes show through its parent. The parent area under the window
    // rectangle is mapped to parent client coordinates and invalidated there.
    if (child) {
      RECT r;
      GetWindowRect(hwnd, &r);
      HWND parent = GetParent(hwnd);
      // The RECT is treated as two POINTs, its top-left and bottom-right corners.
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  // Only top-level windows are composed by the display, so only they notify it of the shape
  // change.
  if (!child) user::TellDisplayWindowChanged(top);
  return 1;
}

// Returns ERROR when there is no window, no region or no target. Otherwise the window's region is
// copied into the caller's region, and both keep their own handles.
int GetWindowRgn(HWND hwnd, HRGN region) {
  HRGN copy = nullptr;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr || w->windowRgn == nullptr || region == nullptr) return ERROR;
    copy = w->windowRgn;
    return CombineRgn(region, copy, nullptr, RGN_COPY);
  }
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  HWND top;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    // Only top-level layered windows accept attributes. The key keeps its low 24 bits, and only
    // the LWA_ALPHA and LWA_COLORKEY flag bits are stored.
    if (w == nullptr || !(w->exStyle & WS_EX_LAYERED) || w->parent != nullptr) return FALSE;
    w->layeredKey = key & 0xFFFFFF;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    top = w->handle;
  }
  // The display is told after the lock is released, both that the window changed and that its
  // surface must be composed again.
  user::TellDisplayWindowChanged(top);
  user::TellDisplaySurfaceDirty(top);
  return TRUE;
}

// Checks only the layered style, not whether the window has a parent. Null output pointers are
// skipped.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key != nullptr) *key = w->layeredKey;
  if (alpha != nullptr) *alpha = w->layeredAlpha;
  if (flags != nullptr) *flags = w->layeredFlags;
  return TRUE;
}

// Returns the surface pointer without taking the surface's own lock. A missing window gives null.
GdiSurface* PlatformWindowSurface(HWND topLevel) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(topLevel);
  return w != nullptr ? w->surface : nullptr;
}

// fn runs while both the global lock and the surface lock are held. Returns false, without calling
// fn, when the window or its surface is missing.
bool PlatformWithWindowSurface(HWND topLevel, const std::function<void(GdiSurface*)>& fn) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(topLevel);
  if (w == nullptr || w->surface == nullptr) return false;
  std::lock_guard<std::recursive_mutex> g(w->surface->lock);
  fn(w->surface);
  return true;
}
