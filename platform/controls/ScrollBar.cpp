// The "ScrollBar" control. It reports to its parent; the parent moves the position.
#include "platform/controls/ScrollBar.h"

#include <algorithm>

#include "platform/controls/ControlBase.h"
#include "platform/user/ScrollBarLook.h"

namespace controls {

namespace {

using user::ScrollBarState;

struct ScrollState {
  ScrollBarState bar;
  int dragging = 0;  // 0 none, 1 thumb, 2 arrow or page press
  int dragOffset = 0;
  user::ScrollPart pressed = user::kScrollNowhere;
  int thumbAt = -1;
};

bool Vert(HWND h) {
  return (StyleOf(h) & SBS_VERT) != 0;
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

int Length(HWND h) {
  RECT rc = Client(h);
  return Vert(h) ? rc.bottom : rc.right;
}

user::ScrollParts Measure(HWND h, const ScrollBarState& b) {
  RECT rc = Client(h);
  return user::MeasureScrollBar(Length(h), Vert(h) ? rc.right : rc.bottom, b);
}

bool Enabled(HWND h, const ScrollState* s) {
  return IsWindowEnabled(h) && s->bar.disabled != ESB_DISABLE_BOTH;
}

void Notify(HWND h, int code, int pos) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return;
  SendMessageA(parent, Vert(h) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<DWORD>(code), static_cast<DWORD>(pos & 0xFFFF)),
               reinterpret_cast<LPARAM>(h));
}

void Press(HWND h, ScrollState* s, user::ScrollPart part, int thumbAt) {
  s->pressed = part;
  s->thumbAt = thumbAt;
  InvalidateRect(h, nullptr, FALSE);
}

LRESULT OnMouse(HWND h, ScrollState* s, UINT msg, LPARAM lParam) {
  int x = Vert(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  user::ScrollParts g = Measure(h, s->bar);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Enabled(h, s)) return 0;
      user::ScrollPart part = user::ScrollPartAt(g, x, Length(h));
      if (part == user::kScrollNowhere) return 0;
      SetCapture(h);
      if (part == user::kScrollThumb) {
        s->dragging = 1;
        s->dragOffset = x - g.thumbStart;
        s->bar.trackPos = s->bar.pos;
        Press(h, s, part, g.thumbStart);
        return 0;
      }
      s->dragging = 2;
      Press(h, s, part, -1);
      Notify(h, user::ScrollCodeFor(part), s->bar.pos);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (s->dragging != 1 || GetCapture() != h) return 0;
      int start = std::clamp(x - s->dragOffset, g.trackStart, g.trackEnd - g.thumbLen);
      int pos = user::ScrollPosForThumb(g, s->bar, start);
      Press(h, s, user::kScrollThumb, start);
      if (pos != s->bar.trackPos) {
        s->bar.trackPos = pos;
        Notify(h, SB_THUMBTRACK, pos);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!s->dragging) return 0;
      bool thumb = s->dragging == 1;
      s->dragging = 0;
      Press(h, s, user::kScrollNowhere, -1);
      if (GetCapture() == h) ReleaseCapture();
      if (thumb) Notify(h, SB_THUMBPOSITION, s->bar.trackPos);
      Notify(h, SB_ENDSCROLL, s->bar.pos);
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT CALLBACK ScrollProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (HandleStateLifetime<ScrollState>(h, msg, wParam, lParam, &r)) return r;
  auto* s = StateOf<ScrollState>(h);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) {
        RECT rc = Client(h);
        user::PaintScrollBar(dc, rc, Vert(h), s->bar, IsWindowEnabled(h) != FALSE, s->pressed, s->thumbAt);
      });
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CAPTURECHANGED:
      s->dragging = 0;
      Press(h, s, user::kScrollNowhere, -1);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return OnMouse(h, s, msg, lParam);
    case WM_KEYDOWN: {
      struct Key {
        WPARAM vk;
        int code;
      };
      static const Key kKeys[] = {{VK_UP, SB_LINEUP},      {VK_LEFT, SB_LINEUP},  {VK_DOWN, SB_LINEDOWN},
                                  {VK_RIGHT, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
                                  {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
      for (const Key& k : kKeys)
        if (k.vk == wParam) {
          Notify(h, k.code, s->bar.pos);
          Notify(h, SB_ENDSCROLL, s->bar.pos);
        }
      return 0;
    }
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (si == nullptr) return 0;
      user::ApplyScrollInfo(s->bar, si);
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return s->bar.pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (si == nullptr) return FALSE;
      user::FillScrollInfo(s->bar, si);
      return TRUE;
    }
    case SBM_SETPOS: {
      int old = s->bar.pos;
      s->bar.pos = std::clamp(static_cast<int>(wParam), s->bar.min, user::ScrollMaxPos(s->bar));
      if (lParam) InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS:
      return s->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      user::ApplyScrollInfo(s->bar, &si);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(h, nullptr, FALSE);
      return s->bar.pos;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<LPINT>(wParam) = s->bar.min;
      if (lParam) *reinterpret_cast<LPINT>(lParam) = s->bar.max;
      return 0;
    case SBM_ENABLE_ARROWS:
      s->bar.disabled = static_cast<UINT>(wParam);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterScrollBarClass() {
  RegisterControlClass(WC_SCROLLBAR, ScrollProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
