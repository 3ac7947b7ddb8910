// The "ScrollBar" control and the scroll calls. Each bar keeps the platform's clamping rule: the
// position stays within [min, max - max(page - 1, 0)].
#include "platform/controls/ScrollBar.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"

namespace controls {

namespace {

struct Bar {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool shown = true;
  UINT disabled = ESB_ENABLE_BOTH;
};

struct ScrollState {
  Bar bar;
  int dragging = 0;  // 0 none, 1 thumb, 2 arrow or page press
  int dragOffset = 0;
};

int MaxPos(const Bar& b) {
  return std::max(b.min, b.max - std::max(static_cast<int>(b.page) - 1, 0));
}

void Apply(Bar& b, const SCROLLINFO* si) {
  if (si->fMask & SIF_RANGE) {
    b.min = si->nMin;
    b.max = std::max(si->nMin, si->nMax);
  }
  if (si->fMask & SIF_PAGE) b.page = std::min(si->nPage, static_cast<UINT>(std::max(0, b.max - b.min + 1)));
  if (si->fMask & SIF_POS) b.pos = si->nPos;
  b.pos = std::clamp(b.pos, b.min, MaxPos(b));
}

void Fill(const Bar& b, SCROLLINFO* si) {
  if (si->fMask & SIF_RANGE) {
    si->nMin = b.min;
    si->nMax = b.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = b.page;
  if (si->fMask & SIF_POS) si->nPos = b.pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b.trackPos;
}

// Window bars live in a table beside the window manager, dropped when the window goes.
std::mutex& TableLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<std::pair<HWND, int>, Bar>& Table() {
  static auto* t = new std::map<std::pair<HWND, int>, Bar>;
  return *t;
}

Bar* WindowBar(HWND h, int bar) {
  if (!IsWindow(h) || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  auto& t = Table();
  // Forget bars of windows that are gone (handles may be reused).
  for (auto it = t.begin(); it != t.end();) it = IsWindow(it->first.first) ? std::next(it) : t.erase(it);
  return &t[{h, bar}];
}

bool Vert(HWND h) {
  return (StyleOf(h) & SBS_VERT) != 0;
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

// Geometry along the bar: arrow size, track start and end, thumb start and length.
struct Geometry {
  int arrow, trackStart, trackEnd, thumbStart, thumbLen;
};

Geometry Measure(HWND h, const Bar& b) {
  RECT rc = Client(h);
  int length = Vert(h) ? rc.bottom : rc.right;
  int breadth = Vert(h) ? rc.right : rc.bottom;
  Geometry g{};
  g.arrow = std::min(breadth, length / 2);
  g.trackStart = g.arrow;
  g.trackEnd = length - g.arrow;
  int track = std::max(0, g.trackEnd - g.trackStart);
  int span = b.max - b.min + 1;
  g.thumbLen = b.page > 0
                   ? std::max(8, static_cast<int>(static_cast<long long>(track) * b.page / std::max(1, span)))
                   : std::min(breadth, track);
  g.thumbLen = std::min(g.thumbLen, track);
  int range = std::max(1, MaxPos(b) - b.min);
  g.thumbStart =
      g.trackStart + static_cast<int>(static_cast<long long>(track - g.thumbLen) * (b.pos - b.min) / range);
  return g;
}

RECT Along(HWND h, int a, int bEnd) {
  RECT rc = Client(h);
  return Vert(h) ? RECT{0, a, rc.right, bEnd} : RECT{a, 0, bEnd, rc.bottom};
}

void Paint(HWND h, ScrollState* s, HDC dc) {
  Geometry g = Measure(h, s->bar);
  RECT rc = Client(h);
  FillSys(dc, rc, COLOR_SCROLLBAR);
  bool disabled = !IsWindowEnabled(h) || s->bar.disabled == ESB_DISABLE_BOTH;
  RECT a1 = Along(h, 0, g.arrow), a2 = Along(h, g.trackEnd, Vert(h) ? rc.bottom : rc.right);
  DrawPushFace(dc, a1, false, false, GetSysColorBrush(COLOR_BTNFACE));
  DrawPushFace(dc, a2, false, false, GetSysColorBrush(COLOR_BTNFACE));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int which = 0; which < 2; ++which) {
    RECT r = which ? a2 : a1;
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int k = 0; k < 4; ++k) {
      int d = which ? 1 - k : k - 2;  // the apex points away from the track
      if (Vert(h)) {
        MoveToEx(dc, cx - k, cy + d, nullptr);
        LineTo(dc, cx + k + 1, cy + d);
      } else {
        MoveToEx(dc, cx + d, cy - k, nullptr);
        LineTo(dc, cx + d, cy + k + 1);
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  if (!disabled && g.thumbLen > 0 && MaxPos(s->bar) > s->bar.min) {
    RECT thumb = Along(h, g.thumbStart, g.thumbStart + g.thumbLen);
    DrawPushFace(dc, thumb, false, false, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void Notify(HWND h, int code, int pos) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return;
  SendMessageA(parent, Vert(h) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<DWORD>(code), static_cast<DWORD>(pos & 0xFFFF)),
               reinterpret_cast<LPARAM>(h));
}

LRESULT OnMouse(HWND h, ScrollState* s, UINT msg, LPARAM lParam) {
  int x = Vert(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  Geometry g = Measure(h, s->bar);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(h) || s->bar.disabled == ESB_DISABLE_BOTH) return 0;
      SetCapture(h);
      if (x >= g.thumbStart && x < g.thumbStart + g.thumbLen) {
        s->dragging = 1;
        s->dragOffset = x - g.thumbStart;
        s->bar.trackPos = s->bar.pos;
        return 0;
      }
      s->dragging = 2;
      int code = x < g.arrow        ? SB_LINEUP
                 : x >= g.trackEnd  ? SB_LINEDOWN
                 : x < g.thumbStart ? SB_PAGEUP
                                    : SB_PAGEDOWN;
      Notify(h, code, s->bar.pos);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (s->dragging != 1 || GetCapture() != h) return 0;
      int track = std::max(1, g.trackEnd - g.trackStart - g.thumbLen);
      int range = MaxPos(s->bar) - s->bar.min;
      int pos = s->bar.min +
                static_cast<int>(static_cast<long long>(x - s->dragOffset - g.trackStart) * range / track);
      pos = std::clamp(pos, s->bar.min, MaxPos(s->bar));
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
  auto* s = StateOf<ScrollState>(h);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetState(h, new ScrollState);
      return DefWindowProcA(h, msg, wParam, lParam);
    case WM_NCDESTROY:
      SetState<ScrollState>(h, nullptr);
      delete s;
      return DefWindowProcA(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PAINTSTRUCT ps;
      HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(h, &ps);
      Paint(h, s, dc);
      if (!wParam) EndPaint(h, &ps);
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CAPTURECHANGED:
      s->dragging = 0;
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
      Apply(s->bar, si);
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return s->bar.pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (si == nullptr) return FALSE;
      Fill(s->bar, si);
      return TRUE;
    }
    case SBM_SETPOS: {
      int old = s->bar.pos;
      s->bar.pos = std::clamp(static_cast<int>(wParam), s->bar.min, MaxPos(s->bar));
      if (lParam) InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS:
      return s->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      Apply(s->bar, &si);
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

using namespace controls;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  std::lock_guard<std::mutex> g(TableLock());
  Bar* b = WindowBar(hwnd, bar);
  if (b == nullptr) return 0;
  Apply(*b, info);
  return b->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (info == nullptr) return FALSE;
  if (bar == SB_CTL)
    return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  std::lock_guard<std::mutex> g(TableLock());
  Bar* b = WindowBar(hwnd, bar);
  if (b == nullptr) return FALSE;
  Fill(*b, info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &old);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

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
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  std::lock_guard<std::mutex> g(TableLock());
  for (int which : {SB_HORZ, SB_VERT}) {
    if (bar != which && bar != SB_BOTH) continue;
    Bar* b = WindowBar(hwnd, which);
    if (b == nullptr) return FALSE;
    b->shown = show != FALSE;
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  std::lock_guard<std::mutex> g(TableLock());
  for (int which : {SB_HORZ, SB_VERT}) {
    if (static_cast<int>(bar) != which && bar != SB_BOTH) continue;
    Bar* b = WindowBar(hwnd, which);
    if (b == nullptr) return FALSE;
    b->disabled = arrows;
  }
  return TRUE;
}
