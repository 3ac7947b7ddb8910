// Default processing of window messages.
#include <algorithm>
#include <cstring>

#include "platform/user/DisplayDriver.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/SysParams.h"
#include "platform/user/SystemMenu.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

using namespace user;

namespace {

LRESULT SetText(HWND hwnd, LPCSTR text) {
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return FALSE;
    w->text = text ? text : "";
    if (w->parent != nullptr) return TRUE;
    if ((w->style & WS_CAPTION) == WS_CAPTION) w->ncPaint = IsVisibleLocked(w);
  }
  // The window manager shows a top-level window's title.
  TellDisplayWindowChanged(hwnd);
  return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM max, LPSTR buf) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || buf == nullptr || max == 0) return 0;
  size_t n = std::min(w->text.size(), static_cast<size_t>(max) - 1);
  std::memcpy(buf, w->text.data(), n);
  buf[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return 0;
    brush = w->cls->background;
  }
  if (brush == nullptr || dc == nullptr) return 0;
  RECT rc;
  GetClientRect(hwnd, &rc);
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value <= COLOR_MENUBAR + 1) {
    // The class asked for a system colour (COLOR_xxx + 1).
    HBRUSH sys = CreateSolidBrush(GetSysColor(static_cast<int>(value) - 1));
    FillRect(dc, &rc, sys);
    DeleteObject(sys);
  } else {
    FillRect(dc, &rc, brush);
  }
  return 1;
}

LPCSTR SizeCursorFor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
      return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return IDC_SIZENESW;
    default:
      return IDC_ARROW;
  }
}

LRESULT OnSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  HWND parent = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
  int hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
  if (hit == HTCLIENT) {
    HCURSOR c = reinterpret_cast<HCURSOR>(GetClassLongPtrA(hwnd, GCLP_HCURSOR));
    if (c != nullptr) SetCursor(c);
    return c != nullptr;
  }
  const bool sizes = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_THICKFRAME) != 0;
  SetCursor(LoadCursorA(nullptr, sizes ? SizeCursorFor(hit) : IDC_ARROW));
  return TRUE;
}

// Runs a caption button: tracks the mouse until release and answers whether it was released on it.
bool TrackButton(HWND hwnd, int hit) {
  SetCapture(hwnd);
  bool inside = true, released = false;
  MSG m;
  while (!released && NextCapturedMessage(hwnd, &m)) {
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || m.message == WM_LBUTTONUP ||
        m.message == WM_NCLBUTTONUP) {
      inside = DefNcHitTest(hwnd, m.pt) == hit;
      released = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
      continue;
    }
    if (IsMouseMessage(m.message)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  return released && inside;
}

LRESULT OnNcLButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  switch (hit) {
    case HTCAPTION:
      if (!(style & WS_MAXIMIZE)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      return 0;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      if (!(style & WS_MAXIMIZE) && (style & WS_THICKFRAME))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + WMSZ_LEFT), lParam);
      return 0;
    case HTSYSMENU:
      SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
      return 0;
    case HTCLOSE:
      if (TrackButton(hwnd, HTCLOSE)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case HTMINBUTTON:
      if (TrackButton(hwnd, HTMINBUTTON)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      return 0;
    case HTMAXBUTTON:
      if (TrackButton(hwnd, HTMAXBUTTON))
        SendMessageA(hwnd, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case HTVSCROLL:
    case HTHSCROLL:
      SendMessageA(hwnd, WM_SYSCOMMAND, (hit == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) | hit, lParam);
      return 0;
    default:
      return 0;
  }
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  UINT cmd = static_cast<UINT>(wParam) & 0xFFF0;
  switch (cmd) {
    case SC_VSCROLL:
    case SC_HSCROLL:
      TrackWindowScrollBar(hwnd, cmd == SC_VSCROLL ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case SC_MOVE:
      RunMoveSizeLoop(hwnd, HTCAPTION);
      return 0;
    case SC_SIZE: {
      // Only a sizing frame sizes: a fixed frame that answers a border hit keeps its size.
      if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_THICKFRAME)) return 0;
      int edge = static_cast<int>(wParam & 0x0F);
      if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT) RunMoveSizeLoop(hwnd, edge - WMSZ_LEFT + HTLEFT);
      return 0;
    }
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_CLOSE:
      SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MOUSEMENU:
      TrackSystemMenu(hwnd, SystemMenuAnchor(hwnd));
      return 0;
    case SC_KEYMENU:
      // Alt+Space; other letters would open a menu bar, which no window here has.
      if (lParam == ' ') TrackSystemMenu(hwnd, SystemMenuAnchor(hwnd));
      return 0;
    default:
      return 0;
  }
}

LRESULT OnWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
  if (wp == nullptr) return 0;
  if (!(wp->flags & 0x1000 /* client did not move */)) {
    POINT p{0, 0};
    MapWindowPoints(
        hwnd, GetParent(hwnd) && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr,
        &p, 1);
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y)));
  }
  if (!(wp->flags & 0x0800 /* client size unchanged */)) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, kind,
                 MAKELPARAM(static_cast<DWORD>(rc.right), static_cast<DWORD>(rc.bottom)));
  }
  return 0;
}

}  // namespace

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
        SetText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      Lock lock(Mutex());
      return DefNcCalcSize(FindLocked(hwnd), static_cast<BOOL>(wParam), lParam);
    }
    case WM_NCHITTEST:
      return DefNcHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      DefNcPaint(hwnd);
      return 0;
    case WM_NCACTIVATE:
      RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND focus = GetFocus();
        if (focus == nullptr || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE: {
      HWND parent = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
      if (parent != nullptr) {
        LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR:
      return OnSetCursor(hwnd, wParam, lParam);
    case WM_SETTEXT:
      return SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return GetText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
      Lock lock(Mutex());
      Wnd* w = FindLocked(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED:
      return OnWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_NCLBUTTONDOWN:
      return OnNcLButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) return OnNcLButtonDown(hwnd, wParam, lParam);
      if (wParam == HTCAPTION && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wParam, lParam);
    case WM_NCRBUTTONUP:
      // The platform goes through WM_CONTEXTMENU to the same menu; nothing here asks for that message.
      if (wParam == HTCAPTION || wParam == HTSYSMENU)
        TrackSystemMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SYSCHAR:
      // The focus is usually on a control; the menu belongs to its top-level window.
      if (wParam == ' ') SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return 0;
    case WM_SYSKEYDOWN:
      // The key comes to the focused control; the close is its top-level window's.
      if (wParam == VK_F4 && (GetKeyState(VK_MENU) < 0))
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SETICON: {
      HICON old;
      bool top;
      {
        Lock lock(Mutex());
        Wnd* w = FindLocked(hwnd);
        if (w == nullptr) return 0;
        HICON& slot = w->icons[wParam == ICON_BIG ? 1 : 0];
        old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        top = w->parent == nullptr;
      }
      if (top) TellDisplayWindowChanged(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      Lock lock(Mutex());
      Wnd* w = FindLocked(hwnd);
      return w ? reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? 1 : 0]) : 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The classic defaults: text on the window colour for edits and lists, on the face colour otherwise.
      HDC dc = reinterpret_cast<HDC>(wParam);
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      int back = window ? COLOR_WINDOW : msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_BTNFACE;
      SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(back));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_MOUSEWHEEL: {
      HWND parent = (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
      return parent != nullptr ? SendMessageA(parent, msg, wParam, lParam) : 0;
    }
    default:
      return 0;
  }
}
