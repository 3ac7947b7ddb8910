// The tooltip: tools are windows or rectangles of windows; relayed mouse messages start a timer,
// and the tip shows beside the cursor while it rests on a tool. Tracking tips show where told.
#include "platform/controls/ToolTip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"

namespace controls {

namespace {

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::string text;
  LPARAM lParam = 0;
};

struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;  // the tool the cursor rests on, or the tracked tool
  bool tracking = false;
  POINT trackAt{0, 0};
  UINT initial = 500, autopop = 5000;
  COLORREF back = CLR_DEFAULT, fore = CLR_DEFAULT;
  int maxWidth = -1;
  HFONT font = nullptr;
};

bool Same(const Tool& t, const TOOLINFOA* ti) {
  return t.hwnd == ti->hwnd && t.id == ti->uId;
}

int Find(TipState* s, const TOOLINFOA* ti) {
  for (size_t i = 0; i < s->tools.size(); ++i)
    if (Same(s->tools[i], ti)) return static_cast<int>(i);
  return -1;
}

bool ValidInfo(LPARAM l) {
  auto* ti = reinterpret_cast<const TOOLINFOA*>(l);
  return ti != nullptr && ti->cbSize >= offsetof(TOOLINFOA, lParam);
}

// The tool under a screen point: a window tool anywhere over its window, a rectangle tool inside it.
int ToolAt(TipState* s, HWND target, POINT screen) {
  for (size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (t.flags & TTF_TRACK) continue;
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == target) return static_cast<int>(i);
      continue;
    }
    if (t.hwnd != target) continue;
    POINT p = screen;
    ScreenToClient(t.hwnd, &p);
    if (PtInRect(&t.rect, p)) return static_cast<int>(i);
  }
  return -1;
}

void NotifyOwner(HWND h, TipState* s, UINT code) {
  if (s->current < 0) return;
  const Tool& t = s->tools[static_cast<size_t>(s->current)];
  NMHDR nm{h, t.id, code};
  HWND to = t.hwnd ? t.hwnd : GetParent(h);
  if (to) SendMessageA(to, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

SIZE TextSize(HWND h, TipState* s, const std::string& text) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 10000, 0};
  UINT fmt = DT_CALCRECT | DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawText(dc, text.c_str(), -1, &r, fmt);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return {r.right + 8, r.bottom + 6};
}

void Show(HWND h, TipState* s, POINT at) {
  if (s->current < 0) return;
  const Tool& t = s->tools[static_cast<size_t>(s->current)];
  if (t.text.empty()) return;
  SIZE sz = TextSize(h, s, t.text);
  SetWindowPos(h, HWND_TOPMOST, at.x, at.y, sz.cx, sz.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(h, nullptr, FALSE);
  NotifyOwner(h, s, TTN_SHOW);
  if (!s->tracking && s->autopop > 0) SetTimer(h, kPopTimer, s->autopop, nullptr);
}

void Pop(HWND h, TipState* s) {
  KillTimer(h, kShowTimer);
  KillTimer(h, kPopTimer);
  if (IsWindowVisible(h)) {
    NotifyOwner(h, s, TTN_POP);
    ShowWindow(h, SW_HIDE);
  }
}

void Relay(HWND h, TipState* s, const MSG* m) {
  if (m == nullptr || !s->active || s->tracking) return;
  switch (m->message) {
    case WM_MOUSEMOVE: {
      POINT screen{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
      ClientToScreen(m->hwnd, &screen);
      int tool = ToolAt(s, m->hwnd, screen);
      if (tool == s->current) return;
      Pop(h, s);
      s->current = tool;
      if (tool >= 0) SetTimer(h, kShowTimer, std::max(1u, s->initial), nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
      Pop(h, s);
      s->current = -1;
      return;
    default:
      return;
  }
}

void Paint(HWND h, TipState* s, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH b = CreateSolidBrush(s->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->back);
  FillRect(dc, &rc, b);
  DeleteObject(b);
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (s->current < 0 || s->current >= static_cast<int>(s->tools.size())) return;
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, s->fore == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->fore);
  RECT t = rc;
  InflateRect(&t, -4, -3);
  DrawText(dc, s->tools[static_cast<size_t>(s->current)].text.c_str(), -1, &t,
           DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
}

std::string TextOf(const TOOLINFOA* ti) {
  if (ti->lpszText == nullptr || IS_INTRESOURCE(ti->lpszText) || ti->lpszText == reinterpret_cast<LPSTR>(-1))
    return {};
  return ti->lpszText;
}

LRESULT TipMessage(HWND h, TipState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
  switch (msg) {
    case TTM_ADDTOOLA: {
      if (!ValidInfo(lParam)) return FALSE;
      Tool t{ti->uFlags, ti->hwnd, ti->uId, ti->rect, TextOf(ti), ti->lParam};
      int at = Find(s, ti);
      if (at >= 0)
        s->tools[static_cast<size_t>(at)] = t;
      else
        s->tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      if (!ValidInfo(lParam)) return 0;
      int at = Find(s, ti);
      if (at < 0) return 0;
      if (at == s->current) {
        Pop(h, s);
        s->current = -1;
      } else if (at < s->current) {
        --s->current;
      }
      s->tools.erase(s->tools.begin() + at);
      return 0;
    }
    case TTM_NEWTOOLRECTA:
    case TTM_UPDATETIPTEXTA:
    case TTM_SETTOOLINFOA: {
      if (!ValidInfo(lParam)) return 0;
      int at = Find(s, ti);
      if (at < 0) return 0;
      Tool& t = s->tools[static_cast<size_t>(at)];
      if (msg != TTM_UPDATETIPTEXTA) t.rect = ti->rect;
      if (msg != TTM_NEWTOOLRECTA) t.text = TextOf(ti);
      if (msg == TTM_SETTOOLINFOA) t.flags = ti->uFlags;
      if (at == s->current && IsWindowVisible(h)) Show(h, s, s->tracking ? s->trackAt : POINT{0, 0});
      return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
      if (!ValidInfo(lParam)) return FALSE;
      int at = Find(s, ti);
      if (at < 0) return FALSE;
      const Tool& t = s->tools[static_cast<size_t>(at)];
      if (msg == TTM_GETTOOLINFOA) {
        ti->uFlags = t.flags;
        ti->rect = t.rect;
        ti->lParam = t.lParam;
      }
      // The caller's buffer is assumed to hold 80 characters, as the platform documents.
      if (ti->lpszText) {
        size_t cap = msg == TTM_GETTEXTA && wParam ? static_cast<size_t>(wParam) : 80;
        size_t n = SnapBack(t.text, std::min(t.text.size(), cap - 1));
        memcpy(ti->lpszText, t.text.data(), n);
        ti->lpszText[n] = '\0';
      }
      return TRUE;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_RELAYEVENT:
      Relay(h, s, reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) Pop(h, s);
      return 0;
    case TTM_SETDELAYTIME: {
      UINT ms = LOWORD(lParam);
      if (wParam == TTDT_INITIAL)
        s->initial = ms;
      else if (wParam == TTDT_AUTOPOP)
        s->autopop = ms;
      else if (wParam == TTDT_AUTOMATIC) {
        s->initial = static_cast<short>(LOWORD(lParam)) < 0 ? 500 : ms;
        s->autopop = s->initial * 10;
      }
      return 0;
    }
    case TTM_TRACKACTIVATE: {
      if (!wParam) {
        s->tracking = false;
        Pop(h, s);
        s->current = -1;
        return 0;
      }
      if (!ValidInfo(lParam)) return 0;
      int at = Find(s, ti);
      if (at < 0) return 0;
      s->tracking = true;
      s->current = at;
      Show(h, s, s->trackAt);
      return 0;
    }
    case TTM_TRACKPOSITION:
      s->trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (s->tracking && IsWindowVisible(h))
        SetWindowPos(h, HWND_TOPMOST, s->trackAt.x, s->trackAt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    case TTM_POP:
      Pop(h, s);
      return 0;
    case TTM_SETTIPBKCOLOR:
      s->back = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      s->fore = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      return old;
    }
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (HandleStateLifetime<TipState>(h, msg, wParam, lParam, &r)) return r;
  auto* s = StateOf<TipState>(h);
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, s, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, 0, &s->font);  // a tip is drawn anew each time it shows
    case WM_TIMER:
      if (wParam == kShowTimer) {
        KillTimer(h, kShowTimer);
        POINT p;
        GetCursorPos(&p);
        Show(h, s, POINT{p.x, p.y + 20});
      } else if (wParam == kPopTimer) {
        Pop(h, s);
      }
      return 0;
    default:
      return TipMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterToolTipClass() {
  RegisterControlClass(TOOLTIPS_CLASS, TipProc, CS_SAVEBITS, IDC_ARROW);
}

}  // namespace controls
