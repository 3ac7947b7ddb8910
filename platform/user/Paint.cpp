// Update regions, WM_PAINT support and window device contexts.
#include "platform/user/Paint.h"

#include "platform/user/DisplayDriver.h"
#include "platform/user/Message.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {

bool NeedsPaintLocked(const Wnd* w) {
  return !w->update.IsEmpty() || w->ncPaint || w->internalPaint;
}

static RECT ClientBox(const Wnd* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Applies the flags to each visible child under the area (in w's client coordinates).
static void InvalidateChildrenLocked(Wnd* w, const RectSet& area, UINT flags) {
  for (Wnd* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    RectSet sub = area;
    sub.IntersectWith(c->rect);
    if (sub.IsEmpty()) continue;
    sub.Offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
    InvalidateLocked(c, &sub, flags);
  }
}

void InvalidateLocked(Wnd* w, const RectSet* clientRegion, UINT flags) {
  RectSet r = clientRegion ? *clientRegion : RectSet(ClientBox(w));
  r.IntersectWith(ClientBox(w));
  if (flags & RDW_INVALIDATE) {
    if (!IsVisibleLocked(w)) return;
    w->update.Add(r);
    if ((flags & RDW_ERASE) && !w->update.IsEmpty()) w->erase = true;
    if (flags & RDW_FRAME) w->ncPaint = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    w->update.Subtract(r);
    if (flags & RDW_NOFRAME) w->ncPaint = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    if (flags & RDW_NOERASE) w->erase = false;
  }
  if (w->update.IsEmpty()) w->erase = false;
  if (w->queue != nullptr) w->queue->cv.notify_all();
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (!children) return;
  InvalidateChildrenLocked(w, clientRegion ? *clientRegion : RectSet(ClientBox(w)),
                           (flags & RDW_INVALIDATE) ? flags | RDW_FRAME : flags);
}

void MarkSurfaceDirty(HWND topLevel) {
  user::TellDisplaySurfaceDirty(topLevel);
}

// Builds a DC on the top-level surface for `w`; `extra` (surface coordinates) further limits it.
static HDC MakeDCLocked(Wnd* w, bool clientArea, const RectSet* extra) {
  Wnd* top = TopLevelLocked(w);
  if (top == nullptr || top->surface == nullptr) return nullptr;
  RectSet vis = VisibleRegionLocked(w, clientArea);
  if (extra != nullptr) vis.IntersectWith(*extra);
  POINT o = WindowOriginInTopLocked(w);
  if (clientArea) {
    o.x += w->client.left;
    o.y += w->client.top;
  }
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : vis.Rects()) {
    HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(clip, clip, piece, RGN_OR);
    DeleteObject(piece);
  }
  HDC dc = GdiCreateSurfaceDC(top->surface, o, clip, w->handle);
  DeleteObject(clip);
  return dc;
}

// A window that does not clip its children paints over them where its paint reaches: they paint
// again after it, also one that painted itself first (an UpdateWindow ahead of its parent's pending
// paint, which would otherwise leave it painted over until it is next exposed).
static void RepaintChildrenUnderLocked(Wnd* w, const RectSet& painted) {
  if (!(w->style & WS_CLIPCHILDREN))
    InvalidateChildrenLocked(w, painted, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

static RectSet FromRegion(HRGN rgn) {
  RectSet s;
  for (const RECT& r : GdiRegionRects(rgn)) s.Add(r);
  return s;
}

}  // namespace user

using namespace user;

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (hwnd == nullptr) {
    std::vector<HWND> tops;
    {
      Lock lock(Mutex());
      for (Wnd* w : S().topLevels) tops.push_back(w->handle);
    }
    for (HWND h : tops) RedrawWindow(h, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    RectSet area;
    const RectSet* p = nullptr;
    if (region != nullptr) {
      area = FromRegion(region);
      p = &area;
    } else if (rect != nullptr) {
      area.Add(*rect);
      p = &area;
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) InvalidateLocked(w, p, flags);
  }
  if (flags & RDW_ERASENOW) {
    bool nc = false, erase = false;
    {
      Lock lock(Mutex());
      Wnd* w = FindLocked(hwnd);
      if (w == nullptr) return FALSE;
      nc = w->ncPaint;
      erase = w->erase;
      w->ncPaint = false;
      w->erase = false;
    }
    if (nc) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (erase) {
      HDC dc = GetDC(hwnd);
      SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(hwnd, dc);
    }
  }
  if (flags & RDW_UPDATENOW) {
    if (flags & RDW_NOCHILDREN) {
      bool needs;
      {
        Lock lock(Mutex());
        Wnd* w = FindLocked(hwnd);
        needs = w != nullptr && IsVisibleLocked(w) && NeedsPaintLocked(w);
      }
      if (needs) SendMessageA(hwnd, WM_PAINT, 0, 0);
    } else {
      UpdateWindow(hwnd);
    }
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}
BOOL ValidateRgn(HWND hwnd, HRGN region) {
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

// The window, then its children in the order the queue's paints take: each child (and its own
// children) before the siblings below it, which paint over it where they overlap.
BOOL UpdateWindow(HWND hwnd) {
  bool needs;
  std::vector<HWND> children;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    needs = IsVisibleLocked(w) && NeedsPaintLocked(w);
  }
  if (needs) SendMessageA(hwnd, WM_PAINT, 0, 0);
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return TRUE;
    for (Wnd* c : w->children) children.push_back(c->handle);
  }
  for (HWND child : children) UpdateWindow(child);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  RECT b = w->update.Bounds();
  if (rect != nullptr) *rect = b;
  return w->update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  RectSet update;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr || region == nullptr) return ERROR;
    update = w->update;
  }
  SetRectRgn(region, 0, 0, 0, 0);
  for (const RECT& r : update.Rects()) {
    HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
  }
  RECT box;
  return GetRgnBox(region, &box);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (ps == nullptr) return nullptr;
  *ps = PAINTSTRUCT{};
  bool nc;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return nullptr;
    nc = w->ncPaint;
    w->ncPaint = false;
  }
  if (nc) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  bool erase;
  HDC dc;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return nullptr;
    RectSet region = w->update;
    erase = w->erase;
    w->update.Clear();
    w->erase = false;
    w->internalPaint = false;
    RepaintChildrenUnderLocked(w, region);
    RECT box = region.Bounds();
    ps->rcPaint = box;
    POINT o = WindowOriginInTopLocked(w);
    region.Offset(o.x + w->client.left, o.y + w->client.top);
    dc = MakeDCLocked(w, true, &region);
  }
  ps->hdc = dc;
  ps->fErase = TRUE;
  if (erase && dc != nullptr)
    ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  else if (!erase)
    ps->fErase = FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps != nullptr && ps->hdc != nullptr) DeleteDC(ps->hdc);
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (top != nullptr) MarkSurfaceDirty(top);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN region, DWORD flags) {
  // The screen: a colour context, so that bitmaps made compatible with it are colour bitmaps.
  if (hwnd == nullptr) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  RectSet extra;
  bool useExtra = false, exclude = false;
  if (region != nullptr && reinterpret_cast<ULONG_PTR>(region) > 1 &&
      (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    extra = FromRegion(region);
    useExtra = true;
    exclude = (flags & DCX_EXCLUDERGN) != 0;
  }
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return nullptr;
  Wnd* top = TopLevelLocked(w);
  if (useExtra) {
    // Screen coordinates to surface coordinates.
    POINT o = WindowOriginScreenLocked(top);
    extra.Offset(-o.x, -o.y);
    if (exclude) {
      RectSet all = VisibleRegionLocked(w, !(flags & DCX_WINDOW));
      all.Subtract(extra);
      return MakeDCLocked(w, !(flags & DCX_WINDOW), &all);
    }
  }
  return MakeDCLocked(w, !(flags & DCX_WINDOW), useExtra ? &extra : nullptr);
}

HDC GetDC(HWND hwnd) {
  return GetDCEx(hwnd, nullptr, 0);
}
HDC GetWindowDC(HWND hwnd) {
  return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (dc == nullptr) return 0;
  DeleteDC(dc);
  if (hwnd != nullptr) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (top != nullptr) MarkSurfaceDirty(top);
  }
  return 1;
}
