// The "ListBox" class and the combo box's drop-down list ("ComboLBox"), which shares its code.
#include "platform/controls/ListBox.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/ComboBox.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ScrollBar.h"

namespace controls {

namespace {

struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ListState {
  std::vector<Item> items;
  int cur = -1;   // the selection of a single-selection list
  int caret = 0;  // the focused item
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  HWND combo = nullptr;  // the owning combo box of a drop-down list
  bool focus = false;
  bool tracking = false;
  bool vscroll = false;      // created with a vertical bar
  bool publishing = false;   // inside our own SetScrollInfo, which may resize the window
  bool barTracking = false;  // a drop-down's bar holds the mouse
};

DWORD Style(HWND h, ListState* s) {
  if (s->combo == nullptr) return StyleOf(h);
  // A drop-down list follows its combo box's owner-draw and string styles.
  DWORD cs = StyleOf(s->combo);
  DWORD out = LBS_NOTIFY;
  if (cs & CBS_OWNERDRAWFIXED) out |= LBS_OWNERDRAWFIXED;
  if (cs & CBS_OWNERDRAWVARIABLE) out |= LBS_OWNERDRAWVARIABLE;
  if (cs & CBS_HASSTRINGS) out |= LBS_HASSTRINGS;
  if (cs & CBS_SORT) out |= LBS_SORT;
  if (cs & CBS_DISABLENOSCROLL) out |= LBS_DISABLENOSCROLL;
  return out;
}
bool OwnerDraw(DWORD st) {
  return (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool HasStrings(DWORD st) {
  return !OwnerDraw(st) || (st & LBS_HASSTRINGS);
}
bool MultiSel(DWORD st) {
  return (st & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
int Count(const ListState* s) {
  return static_cast<int>(s->items.size());
}
bool Valid(const ListState* s, WPARAM i) {
  return static_cast<int>(i) >= 0 && static_cast<int>(i) < Count(s);
}

// The window that gets notifications and owner-draw requests, and the id they carry.
HWND NotifyTarget(HWND h, ListState* s) {
  return s->combo ? GetParent(s->combo) : GetParent(h);
}
HWND ItemWindow(HWND h, ListState* s) {
  return s->combo ? s->combo : h;
}
UINT CtlType(ListState* s) {
  return s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
}

void Notify(HWND h, ListState* s, int code) {
  if (s->combo != nullptr) return;  // the combo box speaks for its list
  if (StyleOf(h) & LBS_NOTIFY) NotifyParent(h, code);
}

int FontHeight(HWND h, ListState* s) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 16;
}

void Measure(HWND h, ListState* s) {
  s->itemHeight = FontHeight(h, s);
  if (!OwnerDraw(Style(h, s))) return;
  HWND w = ItemWindow(h, s);
  MEASUREITEMSTRUCT mis{CtlType(s), static_cast<UINT>(GetDlgCtrlID(w)), 0,
                        0,          static_cast<UINT>(s->itemHeight),   0};
  HWND to = NotifyTarget(h, s);
  if (to) SendMessageA(to, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (mis.itemHeight > 0) s->itemHeight = static_cast<int>(mis.itemHeight);
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

int PageSize(HWND h, ListState* s) {
  return std::max(1, (Client(h).bottom) / std::max(1, s->itemHeight));
}

RECT ItemRect(HWND h, ListState* s, int i) {
  RECT rc = Client(h);
  int y = (i - s->top) * s->itemHeight;
  return {rc.left, y, rc.right, y + s->itemHeight};
}

// The top index never scrolls past the last full page.
int MaxTop(HWND h, ListState* s) {
  return std::max(0, Count(s) - PageSize(h, s));
}

// Tells the vertical bar the range, page and top index. The bar may appear or go, which resizes the
// client and sends WM_SIZE back here; the flag keeps that from publishing again halfway.
void Publish(HWND h, ListState* s) {
  if (!s->vscroll || s->publishing) return;
  s->publishing = true;
  s->top = std::clamp(s->top, 0, MaxTop(h, s));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  si.nMax = std::max(0, Count(s) - 1);
  si.nPage = static_cast<UINT>(PageSize(h, s));
  si.nPos = s->top;
  if (Style(h, s) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  s->publishing = false;
}

// After any change of items, sizes or top index: keep the top in range, publish, repaint.
void Refresh(HWND h, ListState* s) {
  s->top = std::clamp(s->top, 0, MaxTop(h, s));
  Publish(h, s);
  InvalidateRect(h, nullptr, FALSE);
}

void SetTop(HWND h, ListState* s, int top) {
  s->top = top;
  Refresh(h, s);
}

void EnsureVisible(HWND h, ListState* s, int i) {
  if (i < 0) return;
  int page = PageSize(h, s);
  if (i < s->top) s->top = i;
  if (i >= s->top + page) s->top = i - page + 1;
}

LRESULT OnVScroll(HWND h, ListState* s, WPARAM wParam) {
  int top = s->top;
  if (ScrollCodeTarget(LOWORD(wParam), s->top, 1, PageSize(h, s),
                       ScrollThumbPosition(h, SB_VERT, HIWORD(wParam)), MaxTop(h, s), &top))
    SetTop(h, s, top);
  return 0;
}

int ItemAt(HWND h, ListState* s, POINT p) {
  if (p.y < 0) return -1;
  int i = s->top + p.y / std::max(1, s->itemHeight);
  (void)h;
  return i < Count(s) ? i : -1;
}

void PaintItem(HWND h, ListState* s, HDC dc, int i, HBRUSH back) {
  RECT r = ItemRect(h, s, i);
  DWORD st = Style(h, s);
  bool selected = MultiSel(st) ? s->items[static_cast<size_t>(i)].selected : i == s->cur;
  if (OwnerDraw(st)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = CtlType(s);
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(ItemWindow(h, s)));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | (s->focus && i == s->caret ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(ItemWindow(h, s)) ? 0 : ODS_DISABLED);
    dis.hwndItem = ItemWindow(h, s);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = s->items[static_cast<size_t>(i)].data;
    SendDrawItem(h, NotifyTarget(h, s), &dis);
    return;
  }
  FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : back);
  COLORREF old = SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
  RECT t = r;
  t.left += 2;
  DrawLabel(dc, s->items[static_cast<size_t>(i)].text.c_str(), t,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS, false);
  SetTextColor(dc, old);
  if (s->focus && i == s->caret && s->combo == nullptr) DrawFocusRect(dc, &r);
}

void Paint(HWND h, ListState* s, HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(h, s->font));
  HBRUSH back = ControlColor(ItemWindow(h, s), dc, WM_CTLCOLORLISTBOX);
  COLORREF text = GetTextColor(dc);
  RECT rc = Client(h);
  FillRect(dc, &rc, back);
  for (int i = s->top; i < Count(s); ++i) {
    if (ItemRect(h, s, i).top >= rc.bottom) break;
    SetTextColor(dc, text);
    PaintItem(h, s, dc, i, back);
  }
  SelectObject(dc, oldFont);
}

int Insert(HWND h, ListState* s, int at, LPARAM lParam) {
  DWORD st = Style(h, s);
  Item it;
  if (HasStrings(st))
    it.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else
    it.data = static_cast<ULONG_PTR>(lParam);
  if (at < 0 || at > Count(s)) at = Count(s);
  s->items.insert(s->items.begin() + at, it);
  if (s->cur >= at) ++s->cur;
  Refresh(h, s);
  return at;
}

int SortedPosition(ListState* s, const char* text) {
  int i = 0;
  while (i < Count(s) && strcasecmp(s->items[static_cast<size_t>(i)].text.c_str(), text) <= 0) ++i;
  return i;
}

int Find(HWND h, ListState* s, int after, const char* text, bool exact) {
  if (text == nullptr) return LB_ERR;
  int n = Count(s);
  size_t len = strlen(text);
  bool strings = HasStrings(Style(h, s));
  for (int k = 1; k <= n; ++k) {
    int i = (after + k + n) % n;
    if (after < -1 || after >= n) i = k - 1;
    const Item& it = s->items[static_cast<size_t>(i)];
    if (!strings) {
      if (it.data == reinterpret_cast<ULONG_PTR>(text)) return i;
      continue;
    }
    if (exact ? strcasecmp(it.text.c_str(), text) == 0 : strncasecmp(it.text.c_str(), text, len) == 0)
      return i;
  }
  return LB_ERR;
}

void Select(HWND h, ListState* s, int i, bool notify) {
  if (i == s->cur) return;
  s->cur = i;
  if (i >= 0) s->caret = i;
  EnsureVisible(h, s, i);
  Refresh(h, s);
  if (notify) Notify(h, s, LBN_SELCHANGE);
}

LRESULT GetText(HWND h, ListState* s, WPARAM i, LPARAM buf) {
  if (!Valid(s, i) || buf == 0) return LB_ERR;
  const Item& it = s->items[i];
  if (!HasStrings(Style(h, s))) {
    *reinterpret_cast<ULONG_PTR*>(buf) = it.data;
    return sizeof(ULONG_PTR);
  }
  memcpy(reinterpret_cast<char*>(buf), it.text.c_str(), it.text.size() + 1);
  return static_cast<LRESULT>(it.text.size());
}

LRESULT ListMessage(HWND h, ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case LB_ADDSTRING: {
      DWORD st = Style(h, s);
      int at = (st & LBS_SORT) && HasStrings(st) && lParam
                   ? SortedPosition(s, reinterpret_cast<const char*>(lParam))
                   : Count(s);
      return Insert(h, s, at, lParam);
    }
    case LB_INSERTSTRING:
      return Insert(h, s, static_cast<int>(wParam), lParam);
    case LB_DELETESTRING: {
      if (!Valid(s, wParam)) return LB_ERR;
      int i = static_cast<int>(wParam);
      s->items.erase(s->items.begin() + i);
      if (s->cur == i)
        s->cur = -1;
      else if (s->cur > i)
        --s->cur;
      s->caret = std::clamp(s->caret, 0, std::max(0, Count(s) - 1));
      Refresh(h, s);
      return Count(s);
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      s->caret = s->top = 0;
      Refresh(h, s);
      return 0;
    case LB_GETCOUNT:
      return Count(s);
    case LB_GETCURSEL:
      return MultiSel(Style(h, s)) ? s->caret : s->cur;
    case LB_SETCURSEL:
      if (static_cast<int>(wParam) != -1 && !Valid(s, wParam)) {
        Select(h, s, -1, false);
        return LB_ERR;
      }
      Select(h, s, static_cast<int>(wParam), false);
      return static_cast<int>(wParam);
    case LB_GETTEXT:
      return GetText(h, s, wParam, lParam);
    case LB_GETTEXTLEN:
      if (!Valid(s, wParam)) return LB_ERR;
      return HasStrings(Style(h, s)) ? static_cast<LRESULT>(s->items[wParam].text.size()) : sizeof(ULONG_PTR);
    case LB_GETITEMDATA:
      return Valid(s, wParam) ? static_cast<LRESULT>(s->items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, wParam)) return LB_ERR;
      s->items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING:
      return Find(h, s, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
    case LB_FINDSTRINGEXACT:
      return Find(h, s, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), true);
    case LB_SELECTSTRING: {
      int i = Find(h, s, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
      if (i >= 0) Select(h, s, i, false);
      return i;
    }
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s->itemHeight = LOWORD(lParam);
      Refresh(h, s);
      return 0;
    case LB_GETITEMHEIGHT:
      return s->itemHeight;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      if (!Valid(s, wParam)) return LB_ERR;
      SetTop(h, s, static_cast<int>(wParam));
      return 0;
    case LB_GETITEMRECT:
      if (!Valid(s, wParam) || lParam == 0) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(h, s, static_cast<int>(wParam));
      return 0;
    case LB_ITEMFROMPOINT: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int i = ItemAt(h, s, p);
      RECT rc = Client(h);
      return MAKELONG(i < 0 ? std::max(0, Count(s) - 1) : i, PtInRect(&rc, p) && i >= 0 ? 0 : 1);
    }
    case LB_SETSEL: {
      if (!MultiSel(Style(h, s))) return LB_ERR;
      int i = static_cast<int>(lParam);
      for (int k = 0; k < Count(s); ++k)
        if (i == -1 || k == i) s->items[static_cast<size_t>(k)].selected = wParam != 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case LB_GETSEL:
      if (!Valid(s, wParam)) return LB_ERR;
      return MultiSel(Style(h, s)) ? s->items[wParam].selected : static_cast<int>(wParam) == s->cur;
    case LB_GETSELCOUNT: {
      if (!MultiSel(Style(h, s))) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_SETCARETINDEX:
      if (!Valid(s, wParam)) return LB_ERR;
      s->caret = static_cast<int>(wParam);
      EnsureVisible(h, s, s->caret);
      Refresh(h, s);
      return 0;
    case LB_GETCARETINDEX:
      return s->caret;
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

void Pick(HWND h, ListState* s, int i, bool toggle) {
  if (i < 0) return;
  if (MultiSel(Style(h, s))) {
    Item& it = s->items[static_cast<size_t>(i)];
    it.selected = toggle ? !it.selected : true;
    s->caret = i;
    InvalidateRect(h, nullptr, FALSE);
    Notify(h, s, LBN_SELCHANGE);
    return;
  }
  Select(h, s, i, true);
}

// An open drop-down holds the capture, so a press on its own bar arrives as a client message: the bar
// gets it as a frame press, and the capture comes back when the bar lets go.
bool TrackOwnBar(HWND h, ListState* s, POINT client) {
  POINT screen = client;
  ClientToScreen(h, &screen);
  LPARAM at = MAKELPARAM(static_cast<DWORD>(screen.x), static_cast<DWORD>(screen.y));
  if (SendMessageA(h, WM_NCHITTEST, 0, at) != HTVSCROLL) return false;
  s->barTracking = true;
  DefWindowProcA(h, WM_NCLBUTTONDOWN, HTVSCROLL, at);
  s->barTracking = false;
  if (IsWindow(h) && IsWindowVisible(h)) SetCapture(h);
  return true;
}

LRESULT OnMouse(HWND h, ListState* s, UINT msg, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT rc = Client(h);
  bool inside = PtInRect(&rc, p) != 0;
  int i = inside ? ItemAt(h, s, p) : -1;
  if (s->combo != nullptr) {
    // The drop-down holds the capture: hovering selects, releasing over an item chooses it, a press
    // on its bar scrolls it and a press anywhere else outside the list closes it.
    if (msg == WM_MOUSEMOVE && i >= 0) Select(h, s, i, false);
    bool press = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;  // quick presses on an arrow pair up
    if (press && !inside && !TrackOwnBar(h, s, p)) ComboListDone(s->combo, false);
    if (msg == WM_LBUTTONUP && inside && i >= 0) {
      Select(h, s, i, false);
      ComboListDone(s->combo, true);
    }
    return 0;
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != h) SetFocus(h);
      Pick(h, s, i, (StyleOf(h) & LBS_MULTIPLESEL) != 0);
      s->tracking = !MultiSel(StyleOf(h));
      if (s->tracking) SetCapture(h);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking && GetCapture() == h && i >= 0) Select(h, s, i, true);
      return 0;
    case WM_LBUTTONUP:
      s->tracking = false;
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (i >= 0) Notify(h, s, LBN_DBLCLK);
      return 0;
    default:
      return 0;
  }
}

LRESULT OnKey(HWND h, ListState* s, WPARAM vk) {
  if (Count(s) == 0) return 0;
  int from = MultiSel(Style(h, s)) ? s->caret : std::max(s->cur, 0);
  int to = from;
  switch (vk) {
    case VK_UP:
      to = from - 1;
      break;
    case VK_DOWN:
      to = s->cur < 0 && !MultiSel(Style(h, s)) ? 0 : from + 1;
      break;
    case VK_PRIOR:
      to = from - PageSize(h, s);
      break;
    case VK_NEXT:
      to = from + PageSize(h, s);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = Count(s) - 1;
      break;
    case VK_SPACE:
      if (MultiSel(Style(h, s))) Pick(h, s, s->caret, true);
      return 0;
    case VK_RETURN:
    case VK_ESCAPE:
      if (s->combo) ComboListDone(s->combo, vk == VK_RETURN);
      return 0;
    default:
      return 0;
  }
  to = std::clamp(to, 0, Count(s) - 1);
  if (MultiSel(Style(h, s))) {
    s->caret = to;
    EnsureVisible(h, s, to);
    Refresh(h, s);
    return 0;
  }
  Select(h, s, to, true);
  return 0;
}

LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ListState>(h);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto* st = new ListState;
      char cls[16];
      GetClassNameA(h, cls, sizeof cls);
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (strcasecmp(cls, kComboListClass) == 0) st->combo = static_cast<HWND>(cs->lpCreateParams);
      st->vscroll = (cs->style & WS_VSCROLL) != 0;
      SetState(h, st);
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_CREATE:
      Measure(h, s);
      Publish(h, s);
      return 0;
    case WM_SIZE:
      Refresh(h, s);
      return 0;
    case WM_VSCROLL:
      return OnVScroll(h, s, wParam);
    case WM_NCDESTROY:
      SetState<ListState>(h, nullptr);
      delete s;
      return DefWindowProcA(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, lParam, &s->font, [&] {
        if (!OwnerDraw(Style(h, s))) s->itemHeight = FontHeight(h, s);
        Publish(h, s);
      });
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, s, s->focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_MOUSEWHEEL: {
      SetTop(h, s, s->top + WheelLines(wParam));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      return OnMouse(h, s, msg, lParam);
    case WM_CAPTURECHANGED:
      s->tracking = false;
      if (s->combo && reinterpret_cast<HWND>(lParam) != h && !s->barTracking) ComboListDone(s->combo, false);
      return 0;
    case WM_KEYDOWN:
      return OnKey(h, s, wParam);
    case WM_MOUSEACTIVATE:
      if (s->combo) return MA_NOACTIVATE;
      return DefWindowProcA(h, msg, wParam, lParam);
    default:
      return ListMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterListBoxClasses() {
  RegisterControlClass(WC_LISTBOX, ListProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  RegisterControlClass(kComboListClass, ListProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
}

}  // namespace controls
