// Default non-client behaviour: frame metrics, hit-testing, frame painting and the move/size loop.
#include <algorithm>

#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {

void FrameMetrics(DWORD style, DWORD exStyle, RECT* in) {
  int b = 0;
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  int edge = (exStyle & WS_EX_CLIENTEDGE)   ? GetSystemMetrics(SM_CXEDGE)
             : (exStyle & WS_EX_STATICEDGE) ? 1
                                            : 0;
  int caption = ((style & WS_CAPTION) == WS_CAPTION) ? GetSystemMetrics(SM_CYCAPTION) : 0;
  *in = RECT{b + edge, b + edge + caption, b + edge, b + edge};
}

LRESULT DefNcCalcSize(Wnd* w, BOOL, LPARAM lParam) {
  RECT* r = reinterpret_cast<RECT*>(lParam);  // rgrc[0] of NCCALCSIZE_PARAMS or a plain RECT
  if (r == nullptr || w == nullptr) return 0;
  RECT in;
  FrameMetrics(w->style, w->exStyle, &in);
  r->left += in.left;
  r->top += in.top;
  r->right -= in.right;
  r->bottom -= in.bottom;
  // Bars take what room there is, up to their full breadth.
  if (ScrollBarShownLocked(w, SB_VERT))
    r->right -= std::clamp<LONG>(r->right - r->left, 0, GetSystemMetrics(SM_CXVSCROLL));
  if (ScrollBarShownLocked(w, SB_HORZ))
    r->bottom -= std::clamp<LONG>(r->bottom - r->top, 0, GetSystemMetrics(SM_CYHSCROLL));
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
  return 0;
}

static bool In(int x, int y, int l, int t, int r, int b) {
  return x >= l && x < r && y >= t && y < b;
}

LRESULT DefNcHitTest(HWND hwnd, POINT screen) {
  DWORD style, ex;
  RECT wr, client, bars[2] = {};
  bool shown[2];
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return HTNOWHERE;
    style = w->style;
    ex = w->exStyle;
    wr = WindowRectScreenLocked(w);
    client = w->client;
    for (int bar : {SB_HORZ, SB_VERT}) shown[bar] = ScrollBarRectLocked(w, bar, &bars[bar]);
  }
  int x = screen.x - wr.left, y = screen.y - wr.top, W = wr.right - wr.left, H = wr.bottom - wr.top;
  if (!In(x, y, 0, 0, W, H)) return HTNOWHERE;
  if (In(x, y, client.left, client.top, client.right, client.bottom)) return HTCLIENT;
  if (shown[SB_VERT] &&
      In(x, y, bars[SB_VERT].left, bars[SB_VERT].top, bars[SB_VERT].right, bars[SB_VERT].bottom))
    return HTVSCROLL;
  if (shown[SB_HORZ] &&
      In(x, y, bars[SB_HORZ].left, bars[SB_HORZ].top, bars[SB_HORZ].right, bars[SB_HORZ].bottom))
    return HTHSCROLL;
  RECT in;
  FrameMetrics(style, ex, &in);
  int b = in.left;
  if ((style & WS_THICKFRAME) && !(style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    int corner = GetSystemMetrics(SM_CXSIZE) + b;
    bool left = x < b, right = x >= W - b, top = y < b, bottom = y >= H - b;
    if (left || right || top || bottom) {
      bool nearTop = y < corner, nearBottom = y >= H - corner, nearLeft = x < corner,
           nearRight = x >= W - corner;
      if ((left && nearTop) || (top && nearLeft)) return HTTOPLEFT;
      if ((right && nearTop) || (top && nearRight)) return HTTOPRIGHT;
      if ((left && nearBottom) || (bottom && nearLeft)) return HTBOTTOMLEFT;
      if ((right && nearBottom) || (bottom && nearRight)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  }
  if ((style & WS_CAPTION) == WS_CAPTION && y >= b && y < b + GetSystemMetrics(SM_CYCAPTION)) {
    int size = GetSystemMetrics(SM_CXSIZE);
    int right = W - b;
    if (style & WS_SYSMENU) {
      if (x >= b && x < b + size) return HTSYSMENU;
      if (x >= right - size) return HTCLOSE;
      right -= size + 2;
      if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        if (x >= right - size && x < right) return HTMAXBUTTON;
        if (x >= right - 2 * size && x < right - size) return HTMINBUTTON;
      }
    }
    return HTCAPTION;
  }
  return HTBORDER;
}

void DefNcPaint(HWND hwnd) {
  DWORD style, ex;
  RECT client;
  int W, H;
  bool active;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return;
    style = w->style;
    ex = w->exStyle;
    client = w->client;
    W = w->rect.right - w->rect.left;
    H = w->rect.bottom - w->rect.top;
    active = S().input.active == TopLevelLocked(w)->handle;
  }
  if (client.left == 0 && client.top == 0 && client.right == W && client.bottom == H) return;
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  const RECT bands[] = {{0, 0, W, client.top},
                        {0, client.bottom, W, H},
                        {0, client.top, client.left, client.bottom},
                        {client.right, client.top, W, client.bottom}};
  for (const RECT& r : bands)
    if (!RectSet::Empty(r)) FillRect(dc, &r, face);
  DeleteObject(face);
  if ((style & WS_CAPTION) == WS_CAPTION) {
    RECT in;
    FrameMetrics(style, ex, &in);
    int b = in.left - ((ex & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0);
    RECT cap{b, b, W - b, b + GetSystemMetrics(SM_CYCAPTION) - 1};
    HBRUSH br = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    FillRect(dc, &cap, br);
    DeleteObject(br);
    char title[256] = {};
    if (GetWindowTextA(hwnd, title, sizeof title) > 0) {
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      RECT text{cap.left + 4, cap.top, cap.right - 2, cap.bottom};
      DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(dc, oldFont);
    }
  }
  PaintWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

bool NextCapturedMessage(HWND hwnd, MSG* m) {
  if (!GetMessageA(m, nullptr, 0, 0)) {
    PostQuitMessage(static_cast<int>(m->wParam));
    return false;
  }
  return IsWindow(hwnd) && GetCapture() == hwnd;
}

bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// The platform's modal move/size loop: follows the mouse until the button comes up, serving
// everything else (sent messages, paint, timers) meanwhile.
void RunMoveSizeLoop(HWND hwnd, int hit) {
  RECT start;
  if (!GetWindowRect(hwnd, &start)) return;
  HWND parent = GetParent(hwnd);
  bool child = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) != 0;
  POINT origin;
  GetCursorPos(&origin);
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  SetCapture(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  auto apply = [&](RECT r) {
    if (child) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (hit == HTCAPTION ? SWP_NOSIZE : 0));
  };
  auto track = [&](POINT pt) {
    int dx = pt.x - origin.x, dy = pt.y - origin.y;
    RECT r = start;
    if (hit == HTCAPTION) {
      OffsetRect(&r, dx, dy);
      SendMessageA(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
      apply(r);
      return;
    }
    bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    if (left)
      r.left = std::clamp<LONG>(r.left + dx, r.right - mmi.ptMaxTrackSize.x, r.right - mmi.ptMinTrackSize.x);
    if (right)
      r.right = std::clamp<LONG>(r.right + dx, r.left + mmi.ptMinTrackSize.x, r.left + mmi.ptMaxTrackSize.x);
    if (top)
      r.top = std::clamp<LONG>(r.top + dy, r.bottom - mmi.ptMaxTrackSize.y, r.bottom - mmi.ptMinTrackSize.y);
    if (bottom)
      r.bottom = std::clamp<LONG>(r.bottom + dy, r.top + mmi.ptMinTrackSize.y, r.top + mmi.ptMaxTrackSize.y);
    SendMessageA(hwnd, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT),
                 reinterpret_cast<LPARAM>(&r));
    apply(r);
  };
  MSG m;
  while (NextCapturedMessage(hwnd, &m)) {
    if (IsMouseMessage(m.message)) {
      if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) track(m.pt);
      if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
        track(m.pt);
        break;
      }
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      apply(start);
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) break;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (IsWindow(hwnd)) {
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
  }
}

}  // namespace user
