// Moving, sizing, z-order and showing windows.
#include <algorithm>

#include "platform/user/DisplayDriver.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

using namespace user;

// These flag bits are added to the WINDOWPOS sent with WM_WINDOWPOSCHANGED. One marks that the
// client area kept its position, the other that it kept its size.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace {

// Index 0 of a sibling list is the top of the z-order. The window is removed first, so every index
// below counts only the remaining siblings.
void ReorderLocked(Wnd* w, HWND after) {
  auto& sibs = SiblingsLocked(w);
  sibs.erase(std::remove(sibs.begin(), sibs.end(), w), sibs.end());
  // HWND_TOPMOST and HWND_NOTOPMOST change the topmost flag only for top-level windows. For
  // children they simply mean top.
  bool top = w->parent == nullptr;
  if (top && after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (top && after == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  // A top-level window without the topmost flag goes to the first non-topmost slot. Every other
  // window goes to index 0.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    // Ordinary top-level windows stay below the topmost ones.
    InsertAt(sibs, (top && !(w->exStyle & WS_EX_TOPMOST)) ? FirstNonTopmostLocked() : 0, w);
    return;
  }
  // HWND_BOTTOM appends the window at the end, even for a topmost window.
  if (after == HWND_BOTTOM) {
    sibs.push_back(w);
    return;
  }
  // The window is placed just below the named sibling. For example, moving C after A in [A,B,C]
  // gives [A,C,B]. A handle that is not a sibling puts the window on top.
  auto it = std::find_if(sibs.begin(), sibs.end(), [&](Wnd* s) { return s->handle == after; });
  InsertAt(sibs, it == sibs.end() ? 0 : static_cast<size_t>(it - sibs.begin()) + 1, w);
}

// Moves focus, activation and capture away from a window that is being hidden.
void LeaveHidden(HWND hwnd) {
  // When focus lies on the window or inside it, focus moves to the parent if the window is a
  // child. Otherwise focus is cleared.
  HWND focus = GetFocus();
  if (focus != nullptr && (focus == hwnd || IsChild(hwnd, focus))) {
    HWND parent = GetParent(hwnd);
    SetFocus((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? parent : nullptr);
  }
  HWND cap = GetCapture();
  if (cap != nullptr && (cap == hwnd || IsChild(hwnd, cap))) ReleaseCapture();
  // Activation goes to the owner when the owner is visible. Otherwise it goes to the first
  // top-level in z-order that is visible, enabled, not being destroyed and not minimized. If none
  // qualifies, activation is cleared. The search holds the lock, and SetActiveWindow runs after it
  // is released.
  if (GetActiveWindow() == hwnd) {
    HWND next = nullptr;
    {
      Lock lock(Mutex());
      Wnd* w = FindLocked(hwnd);
      if (w != nullptr && w->owner != nullptr && FindLocked(w->owner) &&
          IsVisibleLocked(FindLocked(w->owner)))
        next = w->owner;
      for (Wnd* t : S().topLevels)
        if (next == nullptr && t->handle != hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
            !t->destroying && !(t->style & WS_MINIMIZE))
          next = t->handle;
    }
    SetActiveWindow(next);
  }
}

// Inside the work area where it fits; a window larger than it keeps its top-left corner on it.
void KeepRectOnWorkArea(RECT* r, const RECT& work) {
  const int w = r->right - r->left, h = r->bottom - r->top;
  // Worked example: with work {0,0,1000,800}, a window 300 wide at x=900 gives min(900,700)=700,
  // so x=700. A window 1200 wide gives min(900,-200)=-200, which max raises to 0, so its left edge
  // stays on the work area.
  const int x = std::max<int>(work.left, std::min<int>(r->left, work.right - w));
  const int y = std::max<int>(work.top, std::min<int>(r->top, work.bottom - h));
  *r = RECT{x, y, x + w, y + h};
}

// A captioned top-level window that is being shown comes onto the work area, so that its caption
// (and with it the way to move or close it) can be reached. One whose own corner lies off the work
// area opens over its owner (or the active window), where the user is working.
void KeepCaptionOnWorkArea(HWND hwnd, WINDOWPOS* wp) {
  HWND near = nullptr;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr || w->parent != nullptr || (w->style & (WS_CHILD | WS_MINIMIZE | WS_MAXIMIZE)) ||
        (w->style & WS_CAPTION) != WS_CAPTION)
      return;
    // The window is placed near its owner, or else near the active window.
    near = w->owner != nullptr ? w->owner : S().input.active;
    // If that leaves no window, or the window itself, the first other visible, non-minimized
    // top-level in z-order is taken. Once that happens, the condition fails for every later entry.
    for (Wnd* t : S().topLevels)
      if ((near == nullptr || near == hwnd) && t != w && (t->style & WS_VISIBLE) && !(t->style & WS_MINIMIZE))
        near = t->handle;
  }
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT r{wp->x, wp->y, wp->x + wp->cx, wp->y + wp->cy};
  RECT o;
  const POINT corner{r.left, r.top};
  // The window is centred over the nearby window only when its requested top-left corner lies off
  // the work area.
  if (!PtInRect(&work, corner) && near != hwnd && IsWindowVisible(near) && GetWindowRect(near, &o)) {
    // Worked example: an owner at {100,100,500,400} and a size of 200x100 give x=(600-200)/2=200
    // and y=(500-100)/2=200.
    const int x = (o.left + o.right - wp->cx) / 2, y = (o.top + o.bottom - wp->cy) / 2;
    r = RECT{x, y, x + wp->cx, y + wp->cy};
  }
  KeepRectOnWorkArea(&r, work);
  // A position that is left unchanged keeps the caller's flags as they were. A moved one clears
  // SWP_NOMOVE so the move is reported.
  if (r.left == wp->x && r.top == wp->y) return;
  wp->x = r.left;
  wp->y = r.top;
  wp->flags &= ~static_cast<UINT>(SWP_NOMOVE);
}

}  // namespace

// The lock is held in short spans. Messages are sent between those spans, and after each message
// the window is looked up again, returning FALSE if it has gone.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    // Fields that the flags ask to keep are filled from the current rect, so later steps always
    // see a complete position and size.
    if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
    if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
    // SWP_SHOWWINDOW is dropped for an already visible window, and SWP_HIDEWINDOW for an already
    // hidden one. This way show and hide later mean a real change.
    if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
  }
  // The handler may rewrite wp, and every step after this uses its values.
  if (!(wp.flags & SWP_NOSENDCHANGING))
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  // Negative sizes from the caller or the handler are clamped to zero.
  wp.cx = std::max(wp.cx, 0);
  wp.cy = std::max(wp.cy, 0);
  if (wp.flags & SWP_SHOWWINDOW) KeepCaptionOnWorkArea(hwnd, &wp);

  RECT oldRect, oldClient, newRect;
  bool child;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    oldRect = w->rect;
    oldClient = w->client;
    child = w->parent != nullptr;
  }
  newRect = RECT{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  RECT newClient;
  // The client area is recomputed only on a size or frame change. rgrc[0] is the new window rect,
  // rgrc[1] the old one, and rgrc[2] the old client area in the same coordinates as the window
  // rect.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = RECT{oldRect.left + oldClient.left, oldRect.top + oldClient.top,
                     oldRect.left + oldClient.right, oldRect.top + oldClient.bottom};
    p.lppos = &wp;
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    // The handler's answer in rgrc[0] is stored relative to the new window corner. For example, a
    // new rect of {10,10,210,110} with an answer of {14,34,206,106} gives a client of
    // {4,24,196,96}.
    newClient = RECT{p.rgrc[0].left - newRect.left, p.rgrc[0].top - newRect.top,
                     p.rgrc[0].right - newRect.left, p.rgrc[0].bottom - newRect.top};
    // A client that RectSet::Empty reports as empty collapses to zero size at its own top-left
    // corner.
    if (RectSet::Empty(newClient)) newClient.right = newClient.left, newClient.bottom = newClient.top;
  } else {
    newClient = oldClient;
  }

  bool show = (wp.flags & SWP_SHOWWINDOW) != 0, hide = (wp.flags & SWP_HIDEWINDOW) != 0;
  // Focus, capture and activation are handed on outside the lock, before the hidden state is
  // committed.
  if (hide) LeaveHidden(hwnd);
  bool wasVisible = false, nowVisible = false;
  HWND top = nullptr;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    wasVisible = IsVisibleLocked(w);
    w->rect = newRect;
    w->client = newClient;
    if (!(wp.flags & SWP_NOZORDER)) ReorderLocked(w, wp.hwndInsertAfter);
    if (show) w->style |= WS_VISIBLE;
    if (hide) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    nowVisible = IsVisibleLocked(w);
    // A window that is no longer visible drops any pending client, erase and frame painting.
    if (!nowVisible) {
      w->update.Clear();
      w->erase = w->ncPaint = false;
    }
    // The surface follows the new window size, but never below 1x1.
    if (w->surface != nullptr && sized) GdiResizeSurface(w->surface, std::max(wp.cx, 1), std::max(wp.cy, 1));
    if (!child) top = w->handle;
  }
  bool clientChanged = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                       (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
  if (!(wp.flags & SWP_NOREDRAW)) {
    bool geometry = moved || sized || show || hide || !(wp.flags & SWP_NOZORDER);
    // A visible child that moves, resizes, shows, hides or changes z-order uncovers parent area.
    // Its old rect is in parent client coordinates, so that area of the parent is invalidated.
    if (child && wasVisible && geometry)
      RedrawWindow(GetParent(hwnd), &oldRect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // A top-level window that only moves is not repainted here. The display is told of it below.
    if (nowVisible && (sized || show || (wp.flags & SWP_FRAMECHANGED) || (child && geometry)))
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  if (top != nullptr) user::TellDisplayWindowChanged(top);
  // Showing a top-level window activates it unless SWP_NOACTIVATE is set.
  if (show && !child && !(wp.flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);

  // The flags and rect sent with WM_WINDOWPOSCHANGED describe what actually happened, not what was
  // asked for.
  if (!moved && (newClient.left == oldClient.left && newClient.top == oldClient.top))
    wp.flags |= SWP_NOCLIENTMOVE;
  if (!clientChanged) wp.flags |= SWP_NOCLIENTSIZE;
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  wp.x = newRect.left;
  wp.y = newRect.top;
  wp.cx = newRect.right - newRect.left;
  wp.cy = newRect.bottom - newRect.top;
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

// A false repaint maps to SWP_NOREDRAW. The z-order and activation are always left alone.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// By default the maximized rectangle covers the work area and reaches one thick-frame border past
// each edge. For example, work {0,0,1920,1040} with a border of 8 gives 1936x1056 at (-8,-8).
static void MaxPlacement(HWND hwnd, RECT* out) {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO mmi{};
  RECT in;
  FrameMetrics(static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)),
               static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)), &in);
  int border = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_THICKFRAME) ? in.left : 0;
  mmi.ptMaxSize = POINT{work.right - work.left + 2 * border, work.bottom - work.top + 2 * border};
  mmi.ptMaxPosition = POINT{work.left - border, work.top - border};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The window may change the defaults. Only ptMaxPosition and ptMaxSize are read back.
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  *out = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
              mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

// The style and restore data are read once, up front. Every later step runs without the lock, and
// the call returns the earlier visibility.
BOOL ShowWindow(HWND hwnd, int cmd) {
  DWORD style;
  RECT restore;
  bool restoreMax;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    style = w->style;
    restore = w->restoreRect;
    restoreMax = w->restoreMaximized;
  }
  BOOL wasVisible = (style & WS_VISIBLE) ? TRUE : FALSE;
  bool child = (style & WS_CHILD) != 0;
  // A child never activates, and neither does any of the three no-activate commands.
  UINT noActivate = (child || cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE)
                        ? SWP_NOACTIVATE
                        : 0;
  // Both helpers take the lock again and look the window up again, so they do nothing if the
  // window has gone.
  auto setStyle = [&](DWORD add, DWORD remove) {
    Lock lock(Mutex());
    if (Wnd* w = FindLocked(hwnd)) w->style = (w->style | add) & ~remove;
  };
  auto saveRestore = [&](bool fromMax) {
    Lock lock(Mutex());
    if (Wnd* w = FindLocked(hwnd)) {
      // restoreRect is recorded only while the window is neither minimized nor maximized. A
      // minimized or maximized rect never overwrites it.
      if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
      w->restoreMaximized = fromMax;
    }
  };
  switch (cmd) {
    case SW_HIDE:
      // Hiding a window that is already hidden sends nothing and returns FALSE.
      if (!wasVisible) return FALSE;
      SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (!(style & WS_MINIMIZE)) {
        saveRestore((style & WS_MAXIMIZE) != 0);
        setStyle(WS_MINIMIZE, WS_MAXIMIZE);
      }
      // Focus and activation leave the window first when it is active or holds focus in a
      // descendant.
      if (GetActiveWindow() == hwnd || IsChild(hwnd, GetFocus())) LeaveHidden(hwnd);
      // The window rect is left unchanged. SWP_FRAMECHANGED makes WM_NCCALCSIZE run again with the
      // minimized style.
      SetWindowPos(
          hwnd, nullptr, 0, 0, 0, 0,
          SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      // WM_SIZE reports no size for a minimized window.
      SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      if (!child) user::TellDisplayWindowChanged(hwnd);
      return wasVisible;
    }
    case SW_MAXIMIZE: {
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      RECT max;
      // The placement is computed before the style changes, so the frame metrics are those of the
      // current style.
      MaxPlacement(hwnd, &max);
      if (!(style & WS_MAXIMIZE)) saveRestore(false);
      setStyle(WS_MAXIMIZE, WS_MINIMIZE);
      SetWindowPos(hwnd, nullptr, max.left, max.top, max.right - max.left, max.bottom - max.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | noActivate);
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: {
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (style & WS_MINIMIZE) {
        setStyle(0, WS_MINIMIZE);
        // A window that was maximized before it was minimized goes back to maximized only for
        // SW_RESTORE. The placement is taken after WS_MAXIMIZE is set.
        if (restoreMax && cmd == SW_RESTORE) {
          setStyle(WS_MAXIMIZE, 0);
          RECT max;
          MaxPlacement(hwnd, &max);
          restore = max;
        }
        SetWindowPos(hwnd, nullptr, restore.left, restore.top, restore.right - restore.left,
                     restore.bottom - restore.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | noActivate);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // WM_SIZE is sent here with the client size read after the move.
        SendMessageA(hwnd, WM_SIZE, IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(rc.right, rc.bottom));
        if (!child) user::TellDisplayWindowChanged(hwnd);
      } else if (style & WS_MAXIMIZE) {
        // Leaving maximized returns the window to restoreRect. No explicit WM_SIZE is sent on this
        // path.
        setStyle(0, WS_MAXIMIZE);
        SetWindowPos(hwnd, nullptr, restore.left, restore.top, restore.right - restore.left,
                     restore.bottom - restore.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | noActivate);
      } else {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | noActivate);
      }
      return wasVisible;
    }
    // Any command not handled above also lands here. Only SW_SHOW on a top-level window activates
    // it.
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                       (cmd == SW_SHOW ? (child ? SWP_NOACTIVATE : 0) : SWP_NOACTIVATE));
      return wasVisible;
  }
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  // Minimized and maximized positions are not tracked, so both are reported as (-1,-1).
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // While the window is minimized or maximized, the normal position is the saved restoreRect.
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->restoreRect : w->rect;
  return TRUE;
}
