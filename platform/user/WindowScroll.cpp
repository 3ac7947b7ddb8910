// A window's own scroll bars: their values, their place in the non-client area and their painting.
// SB_CTL calls go to the scroll bar control as messages.
#include <algorithm>

#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {

namespace {

// Any bar other than SB_VERT maps to the horizontal style bit.
DWORD StyleBit(int bar) {
  return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

bool IsWindowBar(int bar) {
  return bar == SB_HORZ || bar == SB_VERT;
}

// Invisible windows are skipped. Otherwise frame painting is flagged and the window's queue is
// woken so it picks the work up.
void RedrawFrameLocked(Wnd* w) {
  if (!IsVisibleLocked(w)) return;
  w->ncPaint = true;
  if (w->queue != nullptr) w->queue->cv.notify_all();
}

// Style bits changed: the client area follows.
void FrameChanged(HWND hwnd) {
  // SWP_FRAMECHANGED makes SetWindowPos run WM_NCCALCSIZE again, so the client area shrinks or
  // grows around the bars.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Applies `change` to the bars that `bar` names (SB_HORZ, SB_VERT or SB_BOTH) and reports whether the
// frame must be laid out again.
template <typename Change>
bool ForBars(HWND hwnd, int bar, bool* found, Change change) {
  // The change callback runs with the lock held. found tells the caller whether the window exists.
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  *found = w != nullptr;
  if (w == nullptr) return false;
  bool relayout = false;
  // SB_BOTH visits the horizontal bar and then the vertical one. A value that matches neither bar
  // visits nothing.
  for (int which : {SB_HORZ, SB_VERT})
    if (bar == which || bar == SB_BOTH) relayout |= change(w, which);
  return relayout;
}

}  // namespace

// A bar is shown when its style bit is set and it is not forced off through bars.off.
bool ScrollBarShownLocked(const Wnd* w, int bar) {
  return IsWindowBar(bar) && (w->style & StyleBit(bar)) && !w->bars.off[bar];
}

bool ScrollBarRectLocked(const Wnd* w, int bar, RECT* r) {
  if (!ScrollBarShownLocked(w, bar)) return false;
  RECT in;
  FrameMetrics(w->style, w->exStyle, &in);
  // The bar rectangles are in window coordinates. They sit right of or below the client area and
  // reach the inner edge of the frame.
  int W = w->rect.right - w->rect.left, H = w->rect.bottom - w->rect.top;
  const RECT& c = w->client;
  *r = bar == SB_VERT ? RECT{c.right, c.top, W - in.right, c.bottom}
                      : RECT{c.left, c.bottom, c.right, H - in.bottom};
  // Each bar spans only the client's height or width, which leaves out the corner square. For
  // example, a 300-wide window with a right inset of 4 and a client of {4,24,280,180} has its
  // vertical bar at {280,24,296,180}.
  return r->right > r->left && r->bottom > r->top;
}

void PaintWindowScrollBars(HWND hwnd, HDC dc) {
  struct Piece {
    RECT rc;
    bool vert;
    ScrollBarState state;
    ScrollPart pressed;
    int thumbAt;
  };
  Piece pieces[2];
  int n = 0;
  RECT corner{};
  bool enabled;
  {
    // Everything needed for painting is copied under the lock, and the painting runs after the
    // lock is released.
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return;
    enabled = !(w->style & WS_DISABLED);
    for (int bar : {SB_HORZ, SB_VERT}) {
      RECT rc;
      if (!ScrollBarRectLocked(w, bar, &rc)) continue;
      // Only the bar being tracked shows a pressed part and a dragged thumb position.
      bool tracked = w->bars.tracking == bar;
      pieces[n++] = {rc, bar == SB_VERT, w->bars.state[bar], tracked ? w->bars.pressed : kScrollNowhere,
                     tracked ? w->bars.thumbAt : -1};
    }
    // With both bars shown, pieces[0] is horizontal and pieces[1] vertical. The corner takes the
    // vertical bar's x span and the horizontal bar's y span.
    if (n == 2) corner = RECT{pieces[1].rc.left, pieces[0].rc.top, pieces[1].rc.right, pieces[0].rc.bottom};
  }
  for (int i = 0; i < n; ++i)
    PaintScrollBar(dc, pieces[i].rc, pieces[i].vert, pieces[i].state, enabled, pieces[i].pressed,
                   pieces[i].thumbAt);
  if (n == 2) FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
}

void SetWindowScrollBarsOff(HWND hwnd, int bar, bool off) {
  bool found;
  bool relayout = ForBars(hwnd, bar, &found, [off](Wnd* w, int which) {
    bool changed = w->bars.off[which] != off;
    w->bars.off[which] = off;
    // A layout pass is needed only when the forced-off state changed for a bar whose style bit is
    // set.
    return changed && (w->style & StyleBit(which));
  });
  if (relayout) FrameChanged(hwnd);
}

}  // namespace user

using namespace user;

// SB_CTL is forwarded to the control as a message. SB_BOTH and other values return 0. Otherwise
// the result is the new position of the bar.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (!IsWindowBar(bar)) return 0;
  int pos = 0;
  bool found;
  bool relayout = ForBars(hwnd, bar, &found, [&](Wnd* w, int which) {
    ScrollBarState& b = w->bars.state[which];
    const ScrollBarState before = b;
    ApplyScrollInfo(b, info);
    pos = b.pos;
    bool changed = false;
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
      // After a range or page change, the bar is shown when scrolling is needed or when
      // SIF_DISABLENOSCROLL keeps it. With SIF_DISABLENOSCROLL, its arrows are also enabled or
      // disabled to match.
      bool needed = ScrollNeeded(b);
      bool keep = (info->fMask & SIF_DISABLENOSCROLL) != 0;
      if (keep) b.disabled = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      bool shown = (w->style & StyleBit(which)) != 0;
      // A bar that is forced off keeps its style bit unchanged, so its values change without any
      // layout pass.
      if (shown != (needed || keep) && !w->bars.off[which]) {
        w->style ^= StyleBit(which);
        changed = true;
      }
    }
    // Lists publish after most messages; a bar that looks the same is not repainted.
    bool looks = b.min != before.min || b.max != before.max || b.page != before.page || b.pos != before.pos ||
                 b.disabled != before.disabled;
    // The bar is repainted only when the caller asks, something visible changed and the bar is
    // shown.
    if (redraw && looks && ScrollBarShownLocked(w, which)) RedrawFrameLocked(w);
    return changed;
  });
  // The layout pass runs after the lock is released, because SetWindowPos sends messages.
  if (relayout) FrameChanged(hwnd);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (info == nullptr) return FALSE;
  if (bar == SB_CTL)
    return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  if (!IsWindowBar(bar)) return FALSE;
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return FALSE;
  // Only SB_HORZ and SB_VERT reach this line, so the bar indexes the state array directly.
  FillScrollInfo(w->bars.state[bar], info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &old);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  // If the read fails, old.nPos keeps its initial value of 0.
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// The result is always TRUE, whether or not the window exists.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  // For SB_CTL, the control window itself is shown or hidden, and the result is always TRUE.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  if (!IsWindowBar(bar) && bar != SB_BOTH) return FALSE;
  bool found;
  bool relayout = ForBars(hwnd, bar, &found, [show](Wnd* w, int which) {
    DWORD before = w->style;
    w->style = show ? (w->style | StyleBit(which)) : (w->style & ~StyleBit(which));
    // A layout pass is needed only when the style bit actually changed on a bar that is not forced
    // off.
    return before != w->style && !w->bars.off[which];
  });
  if (relayout) FrameChanged(hwnd);
  return found ? TRUE : FALSE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  bool found;
  // Changing the arrows never needs a layout pass, only a repaint of a shown bar. The arrows value
  // is stored as given, and SB_BOTH sets both bars.
  ForBars(hwnd, static_cast<int>(bar), &found, [arrows](Wnd* w, int which) {
    w->bars.state[which].disabled = arrows;
    if (ScrollBarShownLocked(w, which)) RedrawFrameLocked(w);
    return false;
  });
  return found ? TRUE : FALSE;
}

// Scroll messages carry only 16 bits of thumb position. When the low 16 bits of the full track
// position match, the full value is returned. For example, a track position of 70000 has a low
// word of 4464, so a message carrying 4464 yields 70000.
int ScrollThumbPosition(HWND hwnd, int bar, UINT low16) {
  int low = static_cast<int>(low16 & 0xFFFF);
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  if (GetScrollInfo(hwnd, bar, &si) && (si.nTrackPos & 0xFFFF) == low) return si.nTrackPos;
  return low;
}

// No clamping is done here. Line and page steps may go past the range, and SB_TOP means 0 rather
// than the bar's minimum.
bool ScrollCodeTarget(UINT code, int current, int line, int page, int thumb, int last, int* to) {
  switch (code) {
    case SB_LINEUP:
      *to = current - line;
      return true;
    case SB_LINEDOWN:
      *to = current + line;
      return true;
    case SB_PAGEUP:
      *to = current - page;
      return true;
    case SB_PAGEDOWN:
      *to = current + page;
      return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      *to = thumb;
      return true;
    case SB_TOP:
      *to = 0;
      return true;
    case SB_BOTTOM:
      *to = last;
      return true;
    // Any other code returns false and leaves the target untouched.
    default:
      return false;
  }
}
