// The "ComboBox" class: a selection field with a drop-down list. Drop-down combos have an edit field
// that shows the chosen item and takes typed text; simple combos show the selected text as drop-down
// lists do.
#include "platform/controls/ComboBox.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/ComboEdit.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ListBox.h"

namespace controls {

namespace {

struct ComboState {
  HWND list = nullptr;
  HWND edit = nullptr;  // drop-down combos only
  bool quiet = false;   // the combo itself is changing the field's text
  std::string textOnDrop;
  bool dropped = false;
  bool focus = false;
  bool closing = false;
  int selectedOnDrop = -1;
  HFONT font = nullptr;
  int fieldItemHeight = 0;  // height of the item shown in the field
  int droppedHeight = 0;    // the window height asked for, used by the drop-down
  int droppedWidth = 0;
  DWORD listBars = 0;  // the scroll bar styles asked of the combo, which belong to its list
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

RECT EditRect(HWND h) {
  RECT rc = Client(h);
  return RECT{3, 3, ButtonRect(h).left - 1, rc.bottom - 3};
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

// Puts text into the field without the notices of a user's edit, all of it selected.
void SetFieldText(ComboState* s, const std::string& text) {
  if (!s->edit) return;
  s->quiet = true;
  SetWindowTextA(s->edit, text.c_str());
  SendMessageA(s->edit, EM_SETSEL, 0, -1);
  s->quiet = false;
}

void ShowSelection(ComboState* s) {
  const int sel = CurSel(s);
  SetFieldText(s, sel >= 0 ? ItemText(s, sel) : std::string());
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
  } else if (!s->edit) {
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
  if (s->edit) {
    // The list opens on the item the typed text begins.
    s->textOnDrop = WindowText(s->edit);
    LRESULT match = SendMessageA(s->list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(s->textOnDrop.c_str()));
    if (!s->textOnDrop.empty() && match >= 0)
      SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
  }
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
  if (accepted && sel >= 0)
    ShowSelection(s);
  else if (s->edit && WindowText(s->edit) != s->textOnDrop)
    SetFieldText(s, s->textOnDrop);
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
  ShowSelection(s);
  InvalidateRect(h, nullptr, FALSE);
  NotifyParent(h, CBN_SELCHANGE);
}

// A key message's context bit: Alt was held.
constexpr LPARAM kAltHeld = 1L << 29;

LRESULT OnKey(HWND h, ComboState* s, WPARAM vk, bool alt) {
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (s->dropped)
      Close(h, s, true);
    else
      Drop(h, s);
    return 0;
  }
  if (s->dropped) {
    const int before = CurSel(s);
    LRESULT r = SendMessageA(s->list, WM_KEYDOWN, vk, 0);
    if (s->dropped && CurSel(s) != before) ShowSelection(s);
    return r;
  }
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

// The messages of the edit field; CB_ERR without one.
LRESULT EditFieldMessage(ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!s->edit) return CB_ERR;
  switch (msg) {
    case CB_GETEDITSEL:
      return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL: {
      // -1 as the start removes the selection; -1 as the end selects to the end of the text.
      const int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
      if (start == -1)
        SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
      else
        SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(start), end == -1 ? -1 : end);
      return TRUE;
    }
    default:  // CB_LIMITTEXT
      SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
  }
}

// Notices of the edit field, passed on as the combo's own.
void OnEditCommand(HWND h, ComboState* s, int code) {
  switch (code) {
    case EN_UPDATE:
      if (!s->quiet) NotifyParent(h, CBN_EDITUPDATE);
      break;
    case EN_CHANGE: {
      if (s->quiet) break;
      if (s->dropped) {
        const std::string t = WindowText(s->edit);
        LRESULT match = SendMessageA(s->list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(t.c_str()));
        if (!t.empty() && match >= 0) SendMessageA(s->list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
      }
      NotifyParent(h, CBN_EDITCHANGE);
      break;
    }
    case EN_SETFOCUS:
      if (s->focus) break;
      s->focus = true;
      NotifyParent(h, CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      // Focus passing between the field, the combo and its list stays inside the control.
      if (!s->focus || GetFocus() == h || GetFocus() == s->list) break;
      s->focus = false;
      Close(h, s, false);
      NotifyParent(h, CBN_KILLFOCUS);
      break;
    default:
      break;
  }
}

LRESULT ComboMessage(HWND h, ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (UINT lm = ListMessageFor(msg)) {
    LRESULT r = SendMessageA(s->list, lm, wParam, lParam);
    if (msg == CB_SETCURSEL || msg == CB_RESETCONTENT || (msg == CB_SELECTSTRING && r >= 0)) ShowSelection(s);
    if (msg != CB_GETCOUNT && msg != CB_GETCURSEL && msg != CB_GETLBTEXT && msg != CB_GETLBTEXTLEN)
      InvalidateRect(h, nullptr, FALSE);
    return r;
  }
  switch (msg) {
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_LIMITTEXT:
      return EditFieldMessage(s, msg, wParam, lParam);
    case WM_COMMAND:
      if (s->edit && reinterpret_cast<HWND>(lParam) == s->edit) OnEditCommand(h, s, HIWORD(wParam));
      return 0;
    case WM_SIZE:
      if (s->edit) {
        const RECT rc = EditRect(h);
        MoveWindow(s->edit, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
      }
      return 0;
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

LRESULT OnFocus(HWND h, ComboState* s, bool gained) {
  s->focus = gained;
  if (!gained) Close(h, s, false);
  InvalidateRect(h, nullptr, FALSE);
  NotifyParent(h, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
  return 0;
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
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      st->droppedHeight = cs->cy;
      // The field has no bars of its own: they go to the drop-down list.
      st->listBars = static_cast<DWORD>(cs->style) & WS_VSCROLL;
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(StyleOf(h) & ~(WS_VSCROLL | WS_HSCROLL)));
      SetState(h, st);
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_CREATE: {
      s->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "",
                                WS_POPUP | WS_BORDER | s->listBars, 0, 0, 10, 10, h, nullptr, nullptr, h);
      MeasureField(h, s);
      if (FixedField(h)) {
        RECT wr;
        GetWindowRect(h, &wr);
        SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, FieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if ((StyleOf(h) & 3) == CBS_DROPDOWN) {
        s->edit = CreateComboEdit(h, EditRect(h));
        if (s->font) SendMessageA(s->edit, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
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
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { PaintField(h, s, dc); });
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, lParam, &s->font, [&] {
        SendMessageA(s->list, WM_SETFONT, wParam, 0);
        if (s->edit) SendMessageA(s->edit, WM_SETFONT, wParam, 0);
      });
    case WM_SETTEXT:
      if (!s->edit) return DefWindowProcA(h, msg, wParam, lParam);
      SetFieldText(s, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return TRUE;
    case WM_GETTEXT: {
      if (s->edit) return SendMessageA(s->edit, msg, wParam, lParam);
      if (wParam == 0 || lParam == 0) return 0;
      std::string t = CurSel(s) >= 0 ? ItemText(s, CurSel(s)) : std::string();
      size_t n = SnapBack(t, std::min<size_t>(wParam - 1, t.size()));
      memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessageA(s->edit, msg, wParam, lParam);
      return CurSel(s) >= 0 ? static_cast<LRESULT>(ItemText(s, CurSel(s)).size()) : 0;
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, static_cast<BOOL>(wParam));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (!s->edit) return OnFocus(h, s, true);
      SetFocus(s->edit);
      SendMessageA(s->edit, EM_SETSEL, 0, -1);
      return 0;
    case WM_KILLFOCUS:
      if (!s->edit) return OnFocus(h, s, false);
      if (reinterpret_cast<HWND>(wParam) != s->edit && reinterpret_cast<HWND>(wParam) != s->list && s->focus)
        OnEditCommand(h, s, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A drop-down combo opens from its button only; the rest of its field belongs to the edit.
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT button = ButtonRect(h);
      if (s->edit && !s->dropped && !PtInRect(&button, pt)) {
        SetFocus(s->edit);
        return 0;
      }
      if (GetFocus() != h && GetFocus() != s->edit) SetFocus(h);
      if (s->dropped)
        Close(h, s, false);
      else
        Drop(h, s);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (!s->dropped) Step(h, s, CurSel(s) + (GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1));
      return 0;
    case WM_KEYDOWN:
      return OnKey(h, s, wParam, GetKeyState(VK_MENU) < 0);
    case WM_SYSKEYDOWN:
      // Alt+Down and Alt+Up open and close the list; other Alt keys go on (Alt+F4).
      if ((lParam & kAltHeld) != 0 && (wParam == VK_DOWN || wParam == VK_UP))
        return OnKey(h, s, wParam, true);
      return ComboMessage(h, s, msg, wParam, lParam);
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
