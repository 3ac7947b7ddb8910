// The "ComboBox" class: a selection field with a drop-down list. Simple and editable combos show the
// selected text in the field as drop-down lists do.
#include "platform/controls/ComboBox.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ListBox.h"

namespace controls {

namespace {

struct ComboState {
  HWND list = nullptr;
  bool dropped = false;
  bool focus = false;
  bool closing = false;
  int selectedOnDrop = -1;
  HFONT font = nullptr;
  int fieldItemHeight = 0;  // height of the item shown in the field
  int droppedHeight = 0;    // the window height asked for, used by the drop-down
  int droppedWidth = 0;
};

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

RECT ButtonRect(HWND h) {
  RECT rc = Client(h);
  InflateRect(&rc, -2, -2);
  rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
  return rc;
}

int FieldHeight(const ComboState* s) {
  return s->fieldItemHeight + 6;
}

int CurSel(ComboState* s) {
  return static_cast<int>(SendMessageA(s->list, LB_GETCURSEL, 0, 0));
}

std::string ItemText(ComboState* s, int i) {
  LRESULT n = SendMessageA(s->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::string t(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
  SendMessageA(s->list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(strlen(t.c_str()));
  return t;
}

void MeasureField(HWND h, ComboState* s) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  s->fieldItemHeight = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 16;
  if (!(StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) return;
  MEASUREITEMSTRUCT mis{ODT_COMBOBOX,
                        static_cast<UINT>(GetDlgCtrlID(h)),
                        static_cast<UINT>(-1),
                        0,
                        static_cast<UINT>(s->fieldItemHeight),
                        0};
  if (GetParent(h)) SendMessageA(GetParent(h), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (mis.itemHeight > 0) s->fieldItemHeight = static_cast<int>(mis.itemHeight);
}

void PaintField(HWND h, ComboState* s, HDC dc) {
  RECT rc = Client(h);
  bool disabled = !IsWindowEnabled(h);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(h, s->font));
  HBRUSH back = ControlColor(h, dc, disabled ? WM_CTLCOLORSTATIC : WM_CTLCOLORLISTBOX);
  RECT edge = rc;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &edge, back);
  RECT button = ButtonRect(h);
  DrawPushFace(dc, button, s->dropped, false, GetSysColorBrush(COLOR_BTNFACE));
  DrawDownArrow(dc, button, disabled);
  RECT field{edge.left + 1, edge.top + 1, button.left - 1, edge.bottom - 1};
  int sel = CurSel(s);
  if (StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemID = static_cast<UINT>(sel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (s->focus && !s->dropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                    (disabled ? ODS_DISABLED : 0);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = field;
    dis.itemData =
        sel >= 0 ? static_cast<ULONG_PTR>(SendMessageA(s->list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0))
                 : 0;
    SendDrawItem(h, nullptr, &dis);
  } else {
    bool highlight = s->focus && !s->dropped;
    if (highlight) FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (highlight) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT t = field;
    t.left += 2;
    if (sel >= 0)
      DrawLabel(dc, ItemText(s, sel).c_str(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, disabled);
    if (highlight) DrawFocusRect(dc, &field);
  }
  SelectObject(dc, oldFont);
}

void Drop(HWND h, ComboState* s) {
  if (s->dropped || s->list == nullptr) return;
  NotifyParent(h, CBN_DROPDOWN);
  RECT wr;
  GetWindowRect(h, &wr);
  int itemH = static_cast<int>(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0));
  int count = static_cast<int>(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
  int maxH = std::max(s->droppedHeight - (wr.bottom - wr.top), itemH);
  int height = std::min(std::max(count, 1) * itemH, maxH - maxH % std::max(1, itemH)) + 2;
  int width = std::max(static_cast<int>(wr.right - wr.left), s->droppedWidth);
  s->selectedOnDrop = CurSel(s);
  SetWindowPos(s->list, HWND_TOPMOST, wr.left, wr.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  int sel = CurSel(s);
  if (sel >= 0) SendMessageA(s->list, LB_SETTOPINDEX, static_cast<WPARAM>(sel), 0);
  s->dropped = true;
  SetCapture(s->list);
  InvalidateRect(h, nullptr, FALSE);
}

void Close(HWND h, ComboState* s, bool accepted) {
  if (!s->dropped || s->closing) return;
  s->closing = true;
  s->dropped = false;
  ShowWindow(s->list, SW_HIDE);
  if (GetCapture() == s->list) ReleaseCapture();
  int sel = CurSel(s);
  if (!accepted) SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->selectedOnDrop), 0);
  NotifyParent(h, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (accepted && sel != s->selectedOnDrop) NotifyParent(h, CBN_SELCHANGE);
  NotifyParent(h, CBN_CLOSEUP);
  InvalidateRect(h, nullptr, FALSE);
  s->closing = false;
}

void Step(HWND h, ComboState* s, int to) {
  int count = static_cast<int>(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  to = std::clamp(to, 0, count - 1);
  if (to == CurSel(s)) return;
  SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  InvalidateRect(h, nullptr, FALSE);
  NotifyParent(h, CBN_SELCHANGE);
}

LRESULT OnKey(HWND h, ComboState* s, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (s->dropped)
      Close(h, s, true);
    else
      Drop(h, s);
    return 0;
  }
  if (s->dropped) return SendMessageA(s->list, WM_KEYDOWN, vk, 0);
  int cur = CurSel(s);
  int count = static_cast<int>(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      Step(h, s, cur - 1);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      Step(h, s, cur + 1);
      break;
    case VK_HOME:
      Step(h, s, 0);
      break;
    case VK_END:
      Step(h, s, count - 1);
      break;
    default:
      break;
  }
  return 0;
}

// Messages that pass straight to the list, with the list's numbers.
UINT ListMessageFor(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING:
      return LB_ADDSTRING;
    case CB_INSERTSTRING:
      return LB_INSERTSTRING;
    case CB_DELETESTRING:
      return LB_DELETESTRING;
    case CB_RESETCONTENT:
      return LB_RESETCONTENT;
    case CB_GETCOUNT:
      return LB_GETCOUNT;
    case CB_GETCURSEL:
      return LB_GETCURSEL;
    case CB_SETCURSEL:
      return LB_SETCURSEL;
    case CB_GETLBTEXT:
      return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
      return LB_GETTEXTLEN;
    case CB_GETITEMDATA:
      return LB_GETITEMDATA;
    case CB_SETITEMDATA:
      return LB_SETITEMDATA;
    case CB_FINDSTRING:
      return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
      return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING:
      return LB_SELECTSTRING;
    case CB_GETTOPINDEX:
      return LB_GETTOPINDEX;
    case CB_SETTOPINDEX:
      return LB_SETTOPINDEX;
    default:
      return 0;
  }
}

LRESULT ComboMessage(HWND h, ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (UINT lm = ListMessageFor(msg)) {
    LRESULT r = SendMessageA(s->list, lm, wParam, lParam);
    if (msg != CB_GETCOUNT && msg != CB_GETCURSEL && msg != CB_GETLBTEXT && msg != CB_GETLBTEXTLEN)
      InvalidateRect(h, nullptr, FALSE);
    return r;
  }
  switch (msg) {
    case CB_SHOWDROPDOWN:
      if (wParam)
        Drop(h, s);
      else
        Close(h, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
      if (static_cast<int>(wParam) == -1) {
        s->fieldItemHeight = LOWORD(lParam);
        RECT wr;
        GetWindowRect(h, &wr);
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, FieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        SendMessageA(s->list, LB_SETITEMHEIGHT, 0, lParam);
      }
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wParam) == -1 ? s->fieldItemHeight
                                            : SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0);
    case CB_GETDROPPEDCONTROLRECT: {
      if (lParam == 0) return FALSE;
      RECT wr;
      GetWindowRect(h, &wr);
      wr.bottom = wr.top + s->droppedHeight;
      *reinterpret_cast<RECT*>(lParam) = wr;
      return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
      s->droppedWidth = static_cast<int>(wParam);
      return s->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(h, &wr);
      return std::max(static_cast<int>(wr.right - wr.left), s->droppedWidth);
    }
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

bool FixedField(HWND h) {
  return (StyleOf(h) & 3) != CBS_SIMPLE;
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ComboState>(h);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto* st = new ComboState;
      st->droppedHeight = reinterpret_cast<const CREATESTRUCTA*>(lParam)->cy;
      SetState(h, st);
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_CREATE: {
      s->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER,
                                0, 0, 10, 10, h, nullptr, nullptr, h);
      MeasureField(h, s);
      if (FixedField(h)) {
        RECT wr;
        GetWindowRect(h, &wr);
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, FieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // The height given to a drop-down combo is the height of its open list; the field keeps its own.
      if (FixedField(h) && !(wp->flags & SWP_NOSIZE) && s->fieldItemHeight > 0 && wp->cy != FieldHeight(s)) {
        s->droppedHeight = wp->cy;
        wp->cy = FieldHeight(s);
      }
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_DESTROY:
      if (s->list) DestroyWindow(s->list);
      s->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      SetState<ComboState>(h, nullptr);
      delete s;
      return DefWindowProcA(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PAINTSTRUCT ps;
      HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(h, &ps);
      PaintField(h, s, dc);
      if (!wParam) EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      SendMessageA(s->list, WM_SETFONT, wParam, 0);
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      std::string t = CurSel(s) >= 0 ? ItemText(s, CurSel(s)) : std::string();
      size_t n = SnapBack(t, std::min<size_t>(wParam - 1, t.size()));
      memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return CurSel(s) >= 0 ? static_cast<LRESULT>(ItemText(s, CurSel(s)).size()) : 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      if (!s->focus) Close(h, s, false);
      InvalidateRect(h, nullptr, FALSE);
      NotifyParent(h, s->focus ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != h) SetFocus(h);
      if (s->dropped)
        Close(h, s, false);
      else
        Drop(h, s);
      return 0;
    case WM_MOUSEWHEEL:
      if (!s->dropped) Step(h, s, CurSel(s) + (GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1));
      return 0;
    case WM_KEYDOWN:
      return OnKey(h, s, wParam);
    case WM_CHAR:
      if (s->dropped && (wParam == '\r' || wParam == 27)) Close(h, s, wParam == '\r');
      return 0;
    default:
      return ComboMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void ComboListDone(HWND combo, bool accepted) {
  auto* s = StateOf<ComboState>(combo);
  if (s != nullptr) Close(combo, s, accepted);
}

void RegisterComboBoxClass() {
  RegisterControlClass(WC_COMBOBOX, ComboProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace controls
