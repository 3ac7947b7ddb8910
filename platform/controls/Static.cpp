// The "Static" class: labels, frames, images and owner-drawn statics.
#include "platform/controls/Static.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"

namespace controls {

namespace {

struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

UINT Kind(HWND h) {
  return StyleOf(h) & SS_TYPEMASK;
}

UINT TextFormat(DWORD style) {
  UINT kind = style & SS_TYPEMASK;
  UINT fmt = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE))
    fmt |= DT_SINGLELINE;
  else
    fmt |= DT_WORDBREAK;
  if (style & SS_CENTERIMAGE) fmt |= DT_VCENTER;
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
  return fmt | DT_EXPANDTABS;
}

void PaintFrameOrRect(HDC dc, RECT rc, UINT kind) {
  switch (kind) {
    case SS_BLACKRECT:
      FillSys(dc, rc, COLOR_WINDOWFRAME);
      break;
    case SS_GRAYRECT:
      FillSys(dc, rc, COLOR_BTNSHADOW);
      break;
    case SS_WHITERECT:
      FillSys(dc, rc, COLOR_BTNHIGHLIGHT);
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITEFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      break;
    case SS_ETCHEDHORZ:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
      break;
    case SS_ETCHEDVERT:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT);
      break;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
      break;
    default:
      break;
  }
}

void Paint(HWND hwnd, StaticState* s, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD style = StyleOf(hwnd);
  UINT kind = Kind(hwnd);
  if (kind == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_STATIC,
                       static_cast<UINT>(GetDlgCtrlID(hwnd)),
                       0,
                       ODA_DRAWENTIRE,
                       IsWindowEnabled(hwnd) ? 0u : static_cast<UINT>(ODS_DISABLED),
                       hwnd,
                       dc,
                       rc,
                       0};
    SendDrawItem(hwnd, nullptr, &dis);
    return;
  }
  HBRUSH back = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
  if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
    PaintFrameOrRect(dc, rc, kind);
    return;
  }
  if (kind >= SS_ETCHEDHORZ && kind <= SS_ETCHEDFRAME) {
    PaintFrameOrRect(dc, rc, kind);
    return;
  }
  FillRect(dc, &rc, back);
  if (kind == SS_BITMAP || kind == SS_ICON) {
    if (style & SS_CENTERIMAGE) {
      DrawImageCentered(dc, s->image, kind == SS_ICON, rc);
    } else {
      RECT at = rc;
      BITMAP bm{};
      if (kind == SS_BITMAP && s->image && GetObject(s->image, sizeof bm, &bm)) {
        at.right = at.left + bm.bmWidth;
        at.bottom = at.top + bm.bmHeight;
      } else if (kind == SS_ICON) {
        at.right = at.left + GetSystemMetrics(SM_CXICON);
        at.bottom = at.top + GetSystemMetrics(SM_CYICON);
      }
      DrawImageCentered(dc, s->image, kind == SS_ICON, at);
    }
  } else {
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd, s->font));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    std::string text = WindowText(hwnd);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), -1, &rc, TextFormat(style));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  if (style & SS_SUNKEN) DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<StaticState>(hwnd);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetState(hwnd, new StaticState);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      SetState<StaticState>(hwnd, nullptr);
      delete s;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
      // Labels without SS_NOTIFY let the mouse through to the parent.
      return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(hwnd, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(hwnd, msg, wParam, lParam, &s->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->image);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  RegisterControlClass(WC_STATIC, StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace controls
