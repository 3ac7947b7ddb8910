// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include "platform/controls/Button.h"

#include <strings.h>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"

namespace controls {

namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool tracking = false;  // the left button or the space bar went down here
  HFONT font = nullptr;
  HANDLE image = nullptr;
  bool imageIsIcon = false;
};

UINT Kind(HWND h) {
  return StyleOf(h) & BS_TYPEMASK;
}
bool IsPush(UINT k) {
  return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_PUSHBOX;
}
bool IsCheck(UINT k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadio(UINT k) {
  return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

RECT ClientOf(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

UINT HorizontalAlign(DWORD style, UINT fallback) {
  switch (style & BS_CENTER) {
    case BS_LEFT:
      return DT_LEFT;
    case BS_RIGHT:
      return DT_RIGHT;
    case BS_CENTER:
      return DT_CENTER;
    default:
      return fallback;
  }
}

// Auto radio buttons: checking one clears the others of its group.
void CheckInGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  HWND first = hwnd;
  while (!(StyleOf(first) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (prev == nullptr) break;
    first = prev;
  }
  for (HWND c = first; c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c != first && (StyleOf(c) & WS_GROUP)) break;
    if (c == hwnd) continue;
    char cls[16];
    GetClassNameA(c, cls, sizeof cls);
    if (strcasecmp(cls, WC_BUTTON) == 0 && (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(HWND hwnd, ButtonState* s) {
  switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessageA(hwnd, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageA(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      CheckInGroup(hwnd);
      break;
    default:
      break;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
  if (s->pushed == pushed) return;
  s->pushed = pushed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void PaintOwnerDraw(HWND hwnd, ButtonState* s, HDC dc) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  dis.rcItem = ClientOf(hwnd);
  SendDrawItem(hwnd, nullptr, &dis);
}

void PaintPush(HWND hwnd, ButtonState* s, HDC dc, bool disabled) {
  RECT rc = ClientOf(hwnd);
  HBRUSH face = ControlColor(hwnd, dc, WM_CTLCOLORBTN);
  bool def = Kind(hwnd) == BS_DEFPUSHBUTTON;
  DrawPushFace(dc, rc, s->pushed || s->check, def, face);
  RECT text = rc;
  InflateRect(&text, -3, -3);
  if (s->pushed) OffsetRect(&text, 1, 1);
  DWORD style = StyleOf(hwnd);
  if (s->image != nullptr && (style & (BS_BITMAP | BS_ICON))) {
    DrawImageCentered(dc, s->image, s->imageIsIcon, text);
  } else {
    UINT fmt = HorizontalAlign(style, DT_CENTER) |
               ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    DrawLabel(dc, WindowText(hwnd).c_str(), text, fmt, disabled);
  }
  if (s->focus) {
    RECT f = rc;
    InflateRect(&f, def ? -4 : -3, def ? -4 : -3);
    DrawFocusRect(dc, &f);
  }
}

void PaintCheckOrRadio(HWND hwnd, ButtonState* s, HDC dc, bool disabled) {
  RECT rc = ClientOf(hwnd);
  HBRUSH back = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, back);
  DWORD style = StyleOf(hwnd);
  bool leftText = (style & BS_LEFTTEXT) != 0;
  int boxY = (rc.top + rc.bottom - 13) / 2;
  int boxX = leftText ? rc.right - 13 : rc.left;
  if (IsRadio(Kind(hwnd)))
    DrawRadio(dc, boxX, boxY, s->check == BST_CHECKED, s->pushed, disabled);
  else
    DrawCheckBox(dc, boxX, boxY, static_cast<int>(s->check), s->pushed, disabled);
  RECT text = rc;
  if (leftText)
    text.right -= 17;
  else
    text.left += 17;
  UINT fmt =
      HorizontalAlign(style, DT_LEFT) | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  std::string label = WindowText(hwnd);
  DrawLabel(dc, label.c_str(), text, fmt, disabled);
  if (s->focus && !label.empty()) {
    RECT calc = text;
    DrawText(dc, label.c_str(), -1, &calc, fmt | DT_CALCRECT);
    int h = calc.bottom - calc.top;
    RECT f{calc.left - 1, (rc.top + rc.bottom - h) / 2 - 1, calc.right + 1, (rc.top + rc.bottom + h) / 2 + 1};
    DrawFocusRect(dc, &f);
  }
}

void PaintGroup(HWND hwnd, HDC dc, bool disabled) {
  RECT rc = ClientOf(hwnd);
  ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
  std::string label = WindowText(hwnd);
  SIZE sz{0, 0};
  GetTextExtentPoint32(dc, label.c_str(), static_cast<int>(label.size()), &sz);
  RECT frame = rc;
  frame.top += sz.cy / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (label.empty()) return;
  RECT text{rc.left + 8, rc.top, rc.left + 8 + sz.cx + 4, rc.top + sz.cy};
  HBRUSH back = reinterpret_cast<HBRUSH>(SendMessageA(
      GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  FillRect(dc, &text, back ? back : GetSysColorBrush(COLOR_BTNFACE));
  DrawLabel(dc, label.c_str(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, disabled);
}

void Paint(HWND hwnd, ButtonState* s, HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd, s->font));
  bool disabled = !IsWindowEnabled(hwnd);
  UINT k = Kind(hwnd);
  if (k == BS_OWNERDRAW)
    PaintOwnerDraw(hwnd, s, dc);
  else if (k == BS_GROUPBOX)
    PaintGroup(hwnd, dc, disabled);
  else if (IsCheck(k) || IsRadio(k))
    PaintCheckOrRadio(hwnd, s, dc, disabled);
  else
    PaintPush(hwnd, s, dc, disabled);
  SelectObject(dc, oldFont);
}

LRESULT DlgCode(HWND hwnd) {
  UINT k = Kind(hwnd);
  if (k == BS_GROUPBOX) return DLGC_STATIC;
  if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (IsPush(k) || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

bool NotifiesFocusAndDoubleClicks(HWND hwnd) {
  UINT k = Kind(hwnd);
  return (StyleOf(hwnd) & BS_NOTIFY) || k == BS_OWNERDRAW || IsRadio(k);
}

LRESULT MouseMessage(HWND hwnd, ButtonState* s, UINT msg, LPARAM lParam) {
  if (Kind(hwnd) == BS_GROUPBOX) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT rc = ClientOf(hwnd);
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      if (NotifiesFocusAndDoubleClicks(hwnd)) NotifyParent(hwnd, BN_DOUBLECLICKED);
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      SetCapture(hwnd);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      s->tracking = true;
      SetPushed(hwnd, s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking && GetCapture() == hwnd) SetPushed(hwnd, s, PtInRect(&rc, p) != 0);
      return 0;
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      bool inside = PtInRect(&rc, p) != 0;
      s->tracking = false;
      SetPushed(hwnd, s, false);
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside) Click(hwnd, s);
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ButtonState>(hwnd);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetState(hwnd, new ButtonState);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      SetState<ButtonState>(hwnd, nullptr);
      delete s;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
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
      return 0;
    case WM_NCHITTEST:
      // A group box lets the mouse through to the controls it frames.
      if (Kind(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DlgCode(hwnd);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      if (!s->focus && s->tracking) {
        s->tracking = false;
        SetPushed(hwnd, s, false);
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      if (NotifiesFocusAndDoubleClicks(hwnd)) NotifyParent(hwnd, s->focus ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd && s->tracking) {
        s->tracking = false;
        SetPushed(hwnd, s, false);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return MouseMessage(hwnd, s, msg, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !s->tracking) {
        s->tracking = true;
        SetPushed(hwnd, s, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->tracking && GetCapture() != hwnd) {
        s->tracking = false;
        SetPushed(hwnd, s, false);
        Click(hwnd, s);
      }
      return 0;
    case BM_GETCHECK:
      return s->check;
    case BM_SETCHECK: {
      UINT k = Kind(hwnd);
      UINT v = static_cast<UINT>(wParam);
      if (v > BST_INDETERMINATE || (v == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE))
        v = BST_CHECKED;
      if (s->check != v) {
        s->check = v;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      // Radio buttons become tab stops while checked, as the dialog manager expects.
      if (IsRadio(k)) {
        DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(v ? style | WS_TABSTOP : style & ~WS_TABSTOP));
      }
      return 0;
    }
    case BM_GETSTATE:
      return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, s, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = (StyleOf(hwnd) & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd, s);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      s->imageIsIcon = wParam == IMAGE_ICON;
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterButtonClass() {
  RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace controls
