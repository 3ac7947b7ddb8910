// The modal loop that runs while the mouse holds a window's own scroll bar. It only reports: the
// window moves its content and its position on WM_HSCROLL / WM_VSCROLL, as it does for the keyboard.
#include <algorithm>

#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {

namespace {

// Held arrows and pages repeat after a pause, then quickly.
constexpr UINT_PTR kRepeatTimer = 0xFFF5;
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 50;

struct BarView {
  RECT rc;  // screen
  ScrollParts parts;
  ScrollBarState state;
  bool enabled;
  int length() const { return vert ? rc.bottom - rc.top : rc.right - rc.left; }
  int along(POINT p) const { return vert ? p.y - rc.top : p.x - rc.left; }
  bool vert;
};

bool ViewOf(HWND hwnd, int bar, BarView* v) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  RECT rc;
  if (w == nullptr || !ScrollBarRectLocked(w, bar, &rc)) return false;
  POINT o = WindowOriginScreenLocked(w);
  OffsetRect(&rc, o.x, o.y);
  v->rc = rc;
  v->vert = bar == SB_VERT;
  v->state = w->bars.state[bar];
  v->enabled = !(w->style & WS_DISABLED);
  int breadth = v->vert ? rc.right - rc.left : rc.bottom - rc.top;
  v->parts = MeasureScrollBar(v->length(), breadth, v->state);
  return true;
}

bool ArrowDisabled(const ScrollBarState& b, ScrollPart part) {
  if (part == kScrollArrowUp || part == kScrollPageUp) return (b.disabled & ESB_DISABLE_LTUP) != 0;
  if (part == kScrollArrowDown || part == kScrollPageDown) return (b.disabled & ESB_DISABLE_RTDN) != 0;
  return false;
}

// Publishes what the loop holds, for painting and SIF_TRACKPOS, and repaints the bar.
void Show(HWND hwnd, int bar, int tracking, ScrollPart pressed, int thumbAt, const int* trackPos) {
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return;
    w->bars.tracking = tracking;
    w->bars.pressed = pressed;
    w->bars.thumbAt = thumbAt;
    if (trackPos != nullptr) w->bars.state[bar].trackPos = *trackPos;
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN | RDW_NOERASE);
}

}  // namespace

void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  BarView v;
  if (!ViewOf(hwnd, bar, &v)) return;
  if (!ScrollThumbShown(v.state, v.enabled)) return;
  const ScrollPart part = ScrollPartAt(v.parts, v.along(screen), v.length());
  if (part == kScrollNowhere || ArrowDisabled(v.state, part)) return;
  const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  auto send = [&](int code, int pos) {
    SendMessageA(hwnd, msg, MAKEWPARAM(static_cast<DWORD>(code), static_cast<DWORD>(pos & 0xFFFF)), 0);
  };
  const bool thumb = part == kScrollThumb;
  const int grab = v.along(screen) - v.parts.thumbStart;
  int trackPos = v.state.pos;
  SetCapture(hwnd);
  Show(hwnd, bar, bar, part, thumb ? v.parts.thumbStart : -1, &trackPos);
  if (!thumb) {
    send(ScrollCodeFor(part), 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  POINT mouse = screen;
  MSG m;
  while (NextCapturedMessage(hwnd, &m)) {
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      // A held page repeats only until the thumb reaches the mouse.
      if (ViewOf(hwnd, bar, &v) && ScrollPartAt(v.parts, v.along(mouse), v.length()) == part)
        send(ScrollCodeFor(part), 0);
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      continue;
    }
    if (!IsMouseMessage(m.message)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    mouse = m.pt;
    if (thumb && (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) && ViewOf(hwnd, bar, &v)) {
      int start = std::clamp(v.along(mouse) - grab, v.parts.trackStart, v.parts.trackEnd - v.parts.thumbLen);
      int pos = ScrollPosForThumb(v.parts, v.state, start);
      bool moved = pos != trackPos;
      trackPos = pos;
      Show(hwnd, bar, bar, part, start, &trackPos);
      if (moved) send(SB_THUMBTRACK, pos);
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
  }
  if (!IsWindow(hwnd)) return;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  Show(hwnd, bar, -1, kScrollNowhere, -1, nullptr);
  if (thumb) send(SB_THUMBPOSITION, trackPos);
  send(SB_ENDSCROLL, 0);
}

}  // namespace user
