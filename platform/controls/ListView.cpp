// The list view ("SysListView32") in report mode: rows of sub-item texts under a header, with
// selection, check boxes, custom draw, sorting through a callback and the click notifications.
#include "platform/controls/ListView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ListViewConstants.h"
#include "platform/controls/ScrollBar.h"

namespace controls {

namespace {

constexpr int kCheckWidth = 16;
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1), kChecked = INDEXTOSTATEIMAGEMASK(2);

struct Column {
  int width = 60;
  int fmt = LVCFMT_LEFT;
  std::string text;
  int image = -1;
};

struct Row {
  std::vector<std::string> texts;
  UINT state = 0;
  int image = -1;
  LPARAM param = 0;
};

struct ListViewState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  HWND header = nullptr;
  HFONT font = nullptr;
  int fontHeight = 0;  // of `font`; 0 until measured
  DWORD exStyle = 0;
  HIMAGELIST small = nullptr, normal = nullptr, stateImages = nullptr;
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  int top = 0;
  int scrollX = 0;
  int mark = -1;
  bool focus = false;
  // What the bars last showed: rows, rows per page, top row, width, client width, left pixel.
  std::array<int, 6> published{-1, -1, -1, -1, -1, -1};
  bool publishing = false;
};

int Count(const ListViewState* s) {
  return static_cast<int>(s->rows.size());
}
bool Valid(const ListViewState* s, int i) {
  return i >= 0 && i < Count(s);
}

// Measured once per font: row and header heights ask for it for every row painted and every message.
int FontHeight(HWND h, ListViewState* s) {
  if (s->fontHeight > 0) return s->fontHeight;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  s->fontHeight = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 16;
  return s->fontHeight;
}

// The header's own visibility counts, not its ancestors': a list laid out in a hidden dialog keeps
// its header when the dialog is shown.
int HeaderHeight(HWND h, ListViewState* s) {
  if (s->header == nullptr || !(GetWindowLongA(s->header, GWL_STYLE) & WS_VISIBLE)) return 0;
  return FontHeight(h, s) + 8;
}

int RowHeight(HWND h, ListViewState* s) {
  int rh = FontHeight(h, s) + 4;
  if (s->small) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s->small, &cx, &cy);
    rh = std::max(rh, cy + 1);
  }
  if (s->exStyle & LVS_EX_CHECKBOXES) rh = std::max(rh, 16);
  return rh;
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

int PerPage(HWND h, ListViewState* s) {
  RECT rc = Client(h);
  return std::max(1, static_cast<int>(rc.bottom - HeaderHeight(h, s)) / RowHeight(h, s));
}

int ColumnLeft(const ListViewState* s, int col) {
  int x = 0;
  for (int k = 0; k < col; ++k) x += s->columns[static_cast<size_t>(k)].width;
  return x;
}

int TotalWidth(const ListViewState* s) {
  return ColumnLeft(s, static_cast<int>(s->columns.size()));
}

RECT RowRect(HWND h, ListViewState* s, int i) {
  int y = HeaderHeight(h, s) + (i - s->top) * RowHeight(h, s);
  return {-s->scrollX, y, TotalWidth(s) - s->scrollX, y + RowHeight(h, s)};
}

RECT CellRect(HWND h, ListViewState* s, int i, int col) {
  RECT r = RowRect(h, s, i);
  r.left = ColumnLeft(s, col) - s->scrollX;
  r.right =
      r.left + (col < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(col)].width : 0);
  return r;
}

int IconWidth(const ListViewState* s) {
  if (s->small == nullptr) return 0;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(s->small, &cx, &cy);
  return cx + 2;
}

RECT CheckRect(HWND h, ListViewState* s, int i) {
  RECT c = CellRect(h, s, i, 0);
  c.right = c.left + ((s->exStyle & LVS_EX_CHECKBOXES) ? kCheckWidth : 0);
  return c;
}

RECT LabelRect(HWND h, ListViewState* s, int i) {
  RECT c = CellRect(h, s, i, 0);
  c.left = CheckRect(h, s, i).right + IconWidth(s);
  return c;
}

void SyncHeader(HWND h, ListViewState* s) {
  if (s->header == nullptr) return;
  RECT rc = Client(h);
  MoveWindow(s->header, -s->scrollX, 0, std::max<int>(rc.right + s->scrollX, TotalWidth(s) + 200),
             HeaderHeight(h, s), TRUE);
}

HWND ParentOf(HWND h) {
  return GetParent(h);
}

LRESULT SendNotify(HWND h, NMHDR* nm) {
  HWND parent = ParentOf(h);
  if (parent == nullptr) return 0;
  nm->hwndFrom = h;
  nm->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  return SendMessageA(parent, WM_NOTIFY, nm->idFrom, reinterpret_cast<LPARAM>(nm));
}

void ItemChanged(HWND h, ListViewState* s, int i, UINT oldState, UINT newState) {
  NMLISTVIEW nm{};
  nm.hdr.code = LVN_ITEMCHANGED;
  nm.iItem = i;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = s->rows[static_cast<size_t>(i)].param;
  SendNotify(h, &nm.hdr);
}

// Changes the masked state bits of one item (or all for -1), notifying each change.
void ChangeState(HWND h, ListViewState* s, int i, UINT state, UINT mask) {
  if (i < 0) {
    for (int k = 0; k < Count(s); ++k) ChangeState(h, s, k, state, mask);
    return;
  }
  if (!Valid(s, i)) return;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (int k = 0; k < Count(s); ++k)
      if (k != i && (s->rows[static_cast<size_t>(k)].state & LVIS_FOCUSED))
        ChangeState(h, s, k, 0, LVIS_FOCUSED);
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL))
    for (int k = 0; k < Count(s); ++k)
      if (k != i && (s->rows[static_cast<size_t>(k)].state & LVIS_SELECTED))
        ChangeState(h, s, k, 0, LVIS_SELECTED);
  Row& r = s->rows[static_cast<size_t>(i)];
  UINT old = r.state;
  r.state = (r.state & ~mask) | (state & mask);
  if (r.state == old) return;
  InvalidateRect(h, nullptr, FALSE);
  ItemChanged(h, s, i, old, r.state);
}

void EnsureVisible(HWND h, ListViewState* s, int i) {
  if (!Valid(s, i)) return;
  int page = PerPage(h, s);
  if (i < s->top) s->top = i;
  if (i >= s->top + page) s->top = i - page + 1;
  InvalidateRect(h, nullptr, FALSE);
}

// Hit test in client coordinates; fills the item, sub-item and LVHT flags.
int HitTest(HWND h, ListViewState* s, POINT p, int* subItem, UINT* flags) {
  *subItem = -1;
  RECT rc = Client(h);
  int headerH = HeaderHeight(h, s);
  if (p.y < headerH) {
    *flags = LVHT_ABOVE;
    return -1;
  }
  if (p.y >= rc.bottom) {
    *flags = LVHT_BELOW;
    return -1;
  }
  int i = s->top + (p.y - headerH) / RowHeight(h, s);
  int x = p.x + s->scrollX;
  if (!Valid(s, i) || x < 0 || x >= TotalWidth(s)) {
    *flags = LVHT_NOWHERE;
    return -1;
  }
  for (int c = 0; c < static_cast<int>(s->columns.size()); ++c)
    if (x >= ColumnLeft(s, c) && x < ColumnLeft(s, c + 1)) *subItem = c;
  RECT check = CheckRect(h, s, i);
  RECT label = LabelRect(h, s, i);
  if (PtInRect(&check, p))
    *flags = LVHT_ONITEMSTATEICON;
  else if (p.x < label.left)
    *flags = LVHT_ONITEMICON;
  else if (*subItem == 0 || (s->exStyle & LVS_EX_FULLROWSELECT))
    *flags = LVHT_ONITEMLABEL;
  else
    *flags = LVHT_ONITEMLABEL;  // report rows count the whole row as the item
  return i;
}

COLORREF Resolve(COLORREF c, int sys) {
  return c == CLR_DEFAULT || c == CLR_NONE ? GetSysColor(sys) : c;
}

LRESULT CustomDraw(HWND h, HDC dc, DWORD stage, int item, int sub, RECT rc, UINT state, LPARAM param,
                   COLORREF* text, COLORREF* back) {
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdr.code = NM_CUSTOMDRAW;
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = rc;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
  cd.nmcd.uItemState = state;
  cd.nmcd.lItemlParam = param;
  cd.clrText = *text;
  cd.clrTextBk = *back;
  cd.iSubItem = sub;
  LRESULT r = SendNotify(h, &cd.nmcd.hdr);
  *text = cd.clrText;
  *back = cd.clrTextBk;
  return r;
}

void DrawCell(HWND h, ListViewState* s, HDC dc, int i, int col, bool selected, COLORREF text, COLORREF back) {
  const Row& row = s->rows[static_cast<size_t>(i)];
  RECT cell = CellRect(h, s, i, col);
  bool full = (s->exStyle & LVS_EX_FULLROWSELECT) != 0;
  RECT label = col == 0 ? LabelRect(h, s, i) : cell;
  bool hilite = selected && (col == 0 || full);
  bool active = s->focus || (GetWindowLongA(h, GWL_STYLE) & LVS_SHOWSELALWAYS);
  if (back != CLR_NONE && back != CLR_DEFAULT) {
    HBRUSH b = CreateSolidBrush(back);
    FillRect(dc, &cell, b);
    DeleteObject(b);
  }
  // A selection shows in the system's colours over any the owner gave, so that it reads: on the
  // face colour without the focus.
  if (hilite && active) {
    FillSys(dc, col == 0 && !full ? label : cell, s->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    text = GetSysColor(s->focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  }
  if (col == 0 && (s->exStyle & LVS_EX_CHECKBOXES)) {
    RECT c = CheckRect(h, s, i);
    int state = (row.state & LVIS_STATEIMAGEMASK) == kChecked ? 1 : 0;
    DrawCheckBox(dc, c.left + 2, (c.top + c.bottom - 13) / 2, state, false, false);
  }
  if (col == 0 && s->small && row.image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s->small, &cx, &cy);
    ImageList_Draw(s->small, row.image, dc, CheckRect(h, s, i).right, (cell.top + cell.bottom - cy) / 2,
                   ILD_NORMAL);
  }
  if (static_cast<size_t>(col) >= row.texts.size()) return;
  RECT t = label;
  InflateRect(&t, -4, 0);
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  int just = s->columns[static_cast<size_t>(col)].fmt & LVCFMT_JUSTIFYMASK;
  if (just == LVCFMT_RIGHT) fmt |= DT_RIGHT;
  if (just == LVCFMT_CENTER) fmt |= DT_CENTER;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  DrawText(dc, row.texts[static_cast<size_t>(col)].c_str(), -1, &t, fmt);
}

int Focused(const ListViewState* s) {
  for (int k = 0; k < Count(s); ++k)
    if (s->rows[static_cast<size_t>(k)].state & LVIS_FOCUSED) return k;
  return -1;
}

// The row the keys act on: the focused one, else the top row shown, where the first arrow starts.
int KeysRow(const ListViewState* s) {
  const int focused = Focused(s);
  if (focused >= 0 || Count(s) == 0) return focused;
  return std::clamp(s->top, 0, Count(s) - 1);
}

void PaintRow(HWND h, ListViewState* s, HDC dc, int i, LRESULT pre, int keysRow) {
  const Row& row = s->rows[static_cast<size_t>(i)];
  bool selected = (row.state & LVIS_SELECTED) != 0;
  UINT itemState = (selected ? CDIS_SELECTED : 0) | (row.state & LVIS_FOCUSED ? CDIS_FOCUS : 0);
  COLORREF text = Resolve(s->text, COLOR_WINDOWTEXT);
  COLORREF back = s->textBk;
  RECT rr = RowRect(h, s, i);
  LRESULT itemR = CDRF_DODEFAULT;
  if (pre & CDRF_NOTIFYITEMDRAW)
    itemR = CustomDraw(h, dc, CDDS_ITEMPREPAINT, i, 0, rr, itemState, row.param, &text, &back);
  if (itemR & CDRF_SKIPDEFAULT) return;
  for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) {
    COLORREF t = text, b = back;
    if (itemR & CDRF_NOTIFYSUBITEMDRAW) {
      LRESULT subR = CustomDraw(h, dc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, i, c, CellRect(h, s, i, c),
                                itemState, row.param, &t, &b);
      if (subR & CDRF_SKIPDEFAULT) continue;
    }
    DrawCell(h, s, dc, i, c, selected, t, b);
  }
  if (i == keysRow && s->focus) {
    RECT f = (s->exStyle & LVS_EX_FULLROWSELECT) ? rr : LabelRect(h, s, i);
    DrawFocusRect(dc, &f);
  }
  if (itemR & CDRF_NOTIFYPOSTPAINT)
    CustomDraw(h, dc, CDDS_ITEMPOSTPAINT, i, 0, rr, itemState, row.param, &text, &back);
}

// The rows and pixels scrolled are the window's scroll state: its own bars show them and painted bars
// of a skinned list read them. Showing or hiding a bar changes the client area, which can change what
// the other bar needs, so this repeats until nothing moves (at most one round per bar).
std::array<int, 6> ScrollShape(HWND h, ListViewState* s) {
  return {Count(s), PerPage(h, s), s->top, TotalWidth(s), static_cast<int>(Client(h).right), s->scrollX};
}

void PublishScroll(HWND h, ListViewState* s) {
  if (s->publishing) return;
  s->publishing = true;
  for (int round = 0; round < 3 && ScrollShape(h, s) != s->published; ++round) {
    RECT before = Client(h);
    RECT rc = before;
    s->top = std::clamp(s->top, 0, std::max(0, Count(s) - PerPage(h, s)));
    s->scrollX = std::clamp(s->scrollX, 0, std::max(0, TotalWidth(s) - static_cast<int>(rc.right)));
    s->published = ScrollShape(h, s);
    SCROLLINFO v{sizeof v, SIF_ALL, 0, std::max(0, Count(s) - 1), static_cast<UINT>(PerPage(h, s)),
                 s->top,   0};
    SetScrollInfo(h, SB_VERT, &v, TRUE);
    rc = Client(h);
    SCROLLINFO hz{sizeof hz,
                  SIF_ALL,
                  0,
                  std::max(0, TotalWidth(s) - 1),
                  static_cast<UINT>(std::max<LONG>(0, rc.right)),
                  s->scrollX,
                  0};
    SetScrollInfo(h, SB_HORZ, &hz, TRUE);
    RECT after = Client(h);
    if (!EqualRect(&before, &after)) {
      SyncHeader(h, s);
      InvalidateRect(h, nullptr, FALSE);
    }
  }
  s->publishing = false;
}

void ScrollTo(HWND h, ListViewState* s, int top, int x) {
  RECT rc = Client(h);
  s->top = std::clamp(top, 0, std::max(0, Count(s) - PerPage(h, s)));
  s->scrollX = std::clamp(x, 0, std::max(0, TotalWidth(s) - static_cast<int>(rc.right)));
  SyncHeader(h, s);
  PublishScroll(h, s);
  InvalidateRect(h, nullptr, FALSE);
}

LRESULT OnScroll(HWND h, ListViewState* s, UINT msg, WPARAM wParam) {
  bool vert = msg == WM_VSCROLL;
  RECT rc = Client(h);
  int line = vert ? 1 : 8;
  int page = vert ? PerPage(h, s) : std::max<int>(8, rc.right);
  int cur = vert ? s->top : s->scrollX;
  int last = vert ? Count(s) : TotalWidth(s);
  int to = cur;
  if (!ScrollCodeTarget(LOWORD(wParam), cur, line, page,
                        ScrollThumbPosition(h, vert ? SB_VERT : SB_HORZ, HIWORD(wParam)), last, &to))
    return 0;
  if (vert)
    ScrollTo(h, s, to, s->scrollX);
  else
    ScrollTo(h, s, s->top, to);
  return 0;
}

void Paint(HWND h, ListViewState* s, HDC dc) {
  RECT rc = Client(h);
  // The header paints itself; the list never draws over it.
  if (int headerH = HeaderHeight(h, s); headerH > 0) ExcludeClipRect(dc, 0, 0, rc.right, headerH);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(h, s->font));
  COLORREF bk = Resolve(s->bk, COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(bk);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  COLORREF t = 0, b = 0;
  LRESULT pre = CustomDraw(h, dc, CDDS_PREPAINT, 0, 0, rc, 0, 0, &t, &b);
  if (!(pre & CDRF_SKIPDEFAULT)) {
    int headerH = HeaderHeight(h, s);
    IntersectClipRect(dc, 0, headerH, rc.right, rc.bottom);
    const int keysRow = KeysRow(s);
    for (int i = s->top; i < Count(s) && RowRect(h, s, i).top < rc.bottom; ++i)
      PaintRow(h, s, dc, i, pre, keysRow);
    if (s->exStyle & LVS_EX_GRIDLINES) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      int rowH = RowHeight(h, s);
      for (int y = headerH + rowH - 1; y < rc.bottom; y += rowH) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, rc.right, y);
      }
      for (int c = 1; c <= static_cast<int>(s->columns.size()); ++c) {
        int x = ColumnLeft(s, c) - s->scrollX - 1;
        MoveToEx(dc, x, headerH, nullptr);
        LineTo(dc, x, rc.bottom);
      }
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    if (pre & CDRF_NOTIFYPOSTPAINT) CustomDraw(h, dc, CDDS_POSTPAINT, 0, 0, rc, 0, 0, &t, &b);
  }
  SelectObject(dc, oldFont);
}

void ClickNotify(HWND h, UINT code, int item, int sub, POINT p) {
  NMITEMACTIVATE nm{};
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.ptAction = p;
  if (GetKeyState(VK_SHIFT) < 0) nm.uKeyFlags |= 0x0004;
  if (GetKeyState(VK_CONTROL) < 0) nm.uKeyFlags |= 0x0001;
  SendNotify(h, &nm.hdr);
}

void SelectOnly(HWND h, ListViewState* s, int i) {
  for (int k = 0; k < Count(s); ++k)
    if (k != i && (s->rows[static_cast<size_t>(k)].state & LVIS_SELECTED))
      ChangeState(h, s, k, 0, LVIS_SELECTED);
  if (i >= 0) {
    ChangeState(h, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s->mark = i;
  }
}

void ToggleCheck(HWND h, ListViewState* s, int i) {
  UINT now = s->rows[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK;
  ChangeState(h, s, i, now == kChecked ? kUnchecked : kChecked, LVIS_STATEIMAGEMASK);
}

LRESULT OnMouse(HWND h, ListViewState* s, UINT msg, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int sub = -1;
  UINT flags = 0;
  int i = HitTest(h, s, p, &sub, &flags);
  if (GetFocus() != h) SetFocus(h);
  bool right = msg == WM_RBUTTONDOWN;
  if (msg == WM_LBUTTONDBLCLK) {
    if (i >= 0 && (flags & LVHT_ONITEMSTATEICON) && (s->exStyle & LVS_EX_CHECKBOXES)) ToggleCheck(h, s, i);
    ClickNotify(h, NM_DBLCLK, i, sub, p);
    return 0;
  }
  if (i >= 0 && !right && (flags & LVHT_ONITEMSTATEICON) && (s->exStyle & LVS_EX_CHECKBOXES)) {
    ToggleCheck(h, s, i);
  } else if (i >= 0 && !right && GetKeyState(VK_CONTROL) < 0 &&
             !(GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL)) {
    ChangeState(h, s, i, (s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED,
                LVIS_SELECTED);
    ChangeState(h, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (i >= 0 && right && (s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
    ChangeState(h, s, i, LVIS_FOCUSED, LVIS_FOCUSED);  // a right click keeps a multiple selection
  } else {
    SelectOnly(h, s, i);
  }
  ClickNotify(h, right ? NM_RCLICK : NM_CLICK, i, sub, p);
  return 0;
}

LRESULT OnKey(HWND h, ListViewState* s, WPARAM vk) {
  NMLVKEYDOWN kd{};
  kd.hdr.code = LVN_KEYDOWN;
  kd.wVKey = static_cast<WORD>(vk);
  SendNotify(h, &kd.hdr);
  if (Count(s) == 0) return 0;
  int cur = Focused(s);
  int to = cur;
  switch (vk) {
    case VK_UP:
      to = cur < 0 ? KeysRow(s) : cur - 1;
      break;
    case VK_DOWN:
      to = cur < 0 ? KeysRow(s) : cur + 1;
      break;
    case VK_PRIOR:
      to = cur - PerPage(h, s);
      break;
    case VK_NEXT:
      to = cur + PerPage(h, s);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = Count(s) - 1;
      break;
    case VK_SPACE:
      if (cur >= 0 && (s->exStyle & LVS_EX_CHECKBOXES)) ToggleCheck(h, s, cur);
      return 0;
    default:
      return 0;
  }
  to = std::clamp(to, 0, Count(s) - 1);
  SelectOnly(h, s, to);
  EnsureVisible(h, s, to);
  return 0;
}

int InsertItem(HWND h, ListViewState* s, const LVITEMA* it) {
  if (it == nullptr || it->iSubItem != 0) return -1;
  Row r;
  r.texts.resize(std::max<size_t>(1, s->columns.size()));
  if ((it->mask & LVIF_TEXT) && it->pszText) r.texts[0] = it->pszText;
  if (it->mask & LVIF_IMAGE) r.image = it->iImage;
  if (it->mask & LVIF_PARAM) r.param = it->lParam;
  if (it->mask & LVIF_STATE) r.state = it->state & it->stateMask;
  if ((s->exStyle & LVS_EX_CHECKBOXES) && !(r.state & LVIS_STATEIMAGEMASK)) r.state |= kUnchecked;
  int at = std::clamp(it->iItem, 0, Count(s));
  s->rows.insert(s->rows.begin() + at, r);
  if (s->mark >= at) ++s->mark;
  InvalidateRect(h, nullptr, FALSE);
  NMLISTVIEW nm{};
  nm.hdr.code = LVN_INSERTITEM;
  nm.iItem = at;
  SendNotify(h, &nm.hdr);
  return at;
}

bool SetItem(HWND h, ListViewState* s, const LVITEMA* it) {
  if (it == nullptr || !Valid(s, it->iItem) || it->iSubItem < 0) return false;
  Row& r = s->rows[static_cast<size_t>(it->iItem)];
  if (it->mask & LVIF_TEXT) {
    if (r.texts.size() <= static_cast<size_t>(it->iSubItem))
      r.texts.resize(static_cast<size_t>(it->iSubItem) + 1);
    r.texts[static_cast<size_t>(it->iSubItem)] = it->pszText ? it->pszText : "";
  }
  if (it->iSubItem == 0) {
    if (it->mask & LVIF_IMAGE) r.image = it->iImage;
    if (it->mask & LVIF_PARAM) r.param = it->lParam;
    if (it->mask & LVIF_STATE) ChangeState(h, s, it->iItem, it->state, it->stateMask);
  }
  InvalidateRect(h, nullptr, FALSE);
  return true;
}

int CopyText(const std::string& t, LPSTR out, int cap) {
  if (out == nullptr || cap <= 0) return 0;
  size_t n = SnapBack(t, std::min(t.size(), static_cast<size_t>(cap - 1)));
  memcpy(out, t.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

bool GetItem(ListViewState* s, LVITEMA* it) {
  if (it == nullptr || !Valid(s, it->iItem)) return false;
  const Row& r = s->rows[static_cast<size_t>(it->iItem)];
  if (it->mask & LVIF_TEXT) {
    size_t sub = static_cast<size_t>(std::max(0, it->iSubItem));
    CopyText(sub < r.texts.size() ? r.texts[sub] : std::string(), it->pszText, it->cchTextMax);
  }
  if (it->mask & LVIF_IMAGE) it->iImage = r.image;
  if (it->mask & LVIF_PARAM) it->lParam = r.param;
  if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
  return true;
}

int NextItem(HWND h, ListViewState* s, int start, UINT flags) {
  int step = (flags & LVNI_ABOVE) ? -1 : 1;
  UINT need = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  (void)h;
  for (int i = start + step; i >= 0 && i < Count(s); i += step) {
    UINT st = s->rows[static_cast<size_t>(i)].state;
    if ((need & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
    if ((need & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

void InsertColumn(HWND h, ListViewState* s, int at, const LVCOLUMNA* c) {
  Column col;
  if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
  if (c->mask & LVCF_FMT) col.fmt = c->fmt;
  if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
  if (c->mask & LVCF_IMAGE) col.image = c->iImage;
  at = std::clamp(at, 0, static_cast<int>(s->columns.size()));
  s->columns.insert(s->columns.begin() + at, col);
  for (Row& r : s->rows)
    if (r.texts.size() >= static_cast<size_t>(at) && at > 0)
      r.texts.insert(r.texts.begin() + std::min<long>(at, static_cast<long>(r.texts.size())), std::string());
  HDITEMA hi{};
  hi.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  hi.cxy = col.width;
  hi.pszText = const_cast<LPSTR>(col.text.c_str());
  hi.fmt = (col.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessageA(s->header, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hi));
  SyncHeader(h, s);
  InvalidateRect(h, nullptr, FALSE);
}

int AutoWidth(HWND h, ListViewState* s, int col, bool useHeader) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  auto width = [&](const std::string& t) {
    SIZE sz{0, 0};
    GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &sz);
    return static_cast<int>(sz.cx);
  };
  int w = useHeader ? width(s->columns[static_cast<size_t>(col)].text) + 12 : 0;
  for (const Row& r : s->rows)
    if (static_cast<size_t>(col) < r.texts.size())
      w = std::max(w, width(r.texts[static_cast<size_t>(col)]) + 12);
  if (col == 0) w += CheckRect(h, s, 0).right - CheckRect(h, s, 0).left + IconWidth(s);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return w;
}

void SetColumnWidth(HWND h, ListViewState* s, int col, int width) {
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
    width = AutoWidth(h, s, col, width == LVSCW_AUTOSIZE_USEHEADER);
  s->columns[static_cast<size_t>(col)].width = std::max(0, width);
  HDITEMA hi{};
  hi.mask = HDI_WIDTH;
  hi.cxy = s->columns[static_cast<size_t>(col)].width;
  SendMessageA(s->header, HDM_SETITEMA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&hi));
  SyncHeader(h, s);
  InvalidateRect(h, nullptr, FALSE);
}

bool ItemRectOf(HWND h, ListViewState* s, int i, int code, RECT* out) {
  if (!Valid(s, i) || out == nullptr) return false;
  switch (code) {
    case LVIR_ICON: {
      RECT r = CellRect(h, s, i, 0);
      r.left = CheckRect(h, s, i).right;
      r.right = r.left + IconWidth(s);
      *out = r;
      return true;
    }
    case LVIR_LABEL:
      *out = LabelRect(h, s, i);
      return true;
    case LVIR_SELECTBOUNDS:
      *out = (s->exStyle & LVS_EX_FULLROWSELECT) ? RowRect(h, s, i) : LabelRect(h, s, i);
      return true;
    default:
      *out = RowRect(h, s, i);
      return true;
  }
}

LRESULT OnHeaderNotify(HWND h, ListViewState* s, NMHDR* nm) {
  auto* hn = reinterpret_cast<NMHEADERA*>(nm);
  if (nm->code == HDN_ITEMCHANGED && hn->pitem && (hn->pitem->mask & HDI_WIDTH) &&
      hn->iItem < static_cast<int>(s->columns.size())) {
    s->columns[static_cast<size_t>(hn->iItem)].width = hn->pitem->cxy;
    InvalidateRect(h, nullptr, FALSE);
  }
  // Header notices reach the list's parent too, so that it can veto tracking or follow it.
  LRESULT r = SendMessageA(ParentOf(h), WM_NOTIFY, nm->idFrom, reinterpret_cast<LPARAM>(nm));
  if (nm->code == HDN_ITEMCLICK && !(GetWindowLongA(h, GWL_STYLE) & LVS_NOSORTHEADER)) {
    NMLISTVIEW lv{};
    lv.hdr.code = LVN_COLUMNCLICK;
    lv.iItem = -1;
    lv.iSubItem = hn->iItem;
    SendNotify(h, &lv.hdr);
  }
  return r;
}

void SortItems(HWND h, ListViewState* s, LPARAM sortParam, PFNLVCOMPARE compare) {
  if (compare == nullptr) return;
  std::stable_sort(s->rows.begin(), s->rows.end(),
                   [&](const Row& a, const Row& b) { return compare(a.param, b.param, sortParam) < 0; });
  InvalidateRect(h, nullptr, FALSE);
}

LRESULT ColumnMessage(HWND h, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  int col = static_cast<int>(wParam);
  bool validCol = col >= 0 && col < static_cast<int>(s->columns.size());
  switch (msg) {
    case LVM_INSERTCOLUMNA:
      if (lParam == 0) return -1;
      InsertColumn(h, s, col, reinterpret_cast<const LVCOLUMNA*>(lParam));
      return std::min(col, static_cast<int>(s->columns.size()) - 1);
    case LVM_DELETECOLUMN:
      if (!validCol) return FALSE;
      s->columns.erase(s->columns.begin() + col);
      for (Row& r : s->rows)
        if (static_cast<size_t>(col) < r.texts.size()) r.texts.erase(r.texts.begin() + col);
      SendMessageA(s->header, HDM_DELETEITEM, wParam, 0);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return validCol ? s->columns[static_cast<size_t>(col)].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (!validCol) return FALSE;
      SetColumnWidth(h, s, col, static_cast<short>(LOWORD(lParam)));
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto* c = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!validCol || c == nullptr) return FALSE;
      const Column& k = s->columns[static_cast<size_t>(col)];
      if (c->mask & LVCF_WIDTH) c->cx = k.width;
      if (c->mask & LVCF_FMT) c->fmt = k.fmt;
      if (c->mask & LVCF_TEXT) CopyText(k.text, c->pszText, c->cchTextMax);
      if (c->mask & LVCF_SUBITEM) c->iSubItem = col;
      if (c->mask & LVCF_IMAGE) c->iImage = k.image;
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!validCol || c == nullptr) return FALSE;
      Column& k = s->columns[static_cast<size_t>(col)];
      if (c->mask & LVCF_FMT) k.fmt = c->fmt;
      if ((c->mask & LVCF_TEXT) && c->pszText) k.text = c->pszText;
      if (c->mask & LVCF_IMAGE) k.image = c->iImage;
      HDITEMA hi{};
      hi.mask = HDI_TEXT | HDI_FORMAT;
      hi.pszText = const_cast<LPSTR>(k.text.c_str());
      hi.fmt = (k.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
      SendMessageA(s->header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&hi));
      if (c->mask & LVCF_WIDTH) SetColumnWidth(h, s, col, c->cx);
      return TRUE;
    }
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT ItemMessage(HWND h, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETITEMCOUNT:
      return Count(s);
    case LVM_INSERTITEMA:
      return InsertItem(h, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMA:
      return SetItem(h, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMA:
      return GetItem(s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
      auto* it = reinterpret_cast<LVITEMA*>(lParam);
      if (it == nullptr) return FALSE;
      LVITEMA copy = *it;
      copy.iItem = i;
      copy.mask = LVIF_TEXT;
      return SetItem(h, s, &copy);
    }
    case LVM_GETITEMTEXTA: {
      auto* it = reinterpret_cast<LVITEMA*>(lParam);
      if (it == nullptr || !Valid(s, i)) return 0;
      const Row& r = s->rows[static_cast<size_t>(i)];
      size_t sub = static_cast<size_t>(std::max(0, it->iSubItem));
      return CopyText(sub < r.texts.size() ? r.texts[sub] : std::string(), it->pszText, it->cchTextMax);
    }
    case LVM_DELETEITEM: {
      if (!Valid(s, i)) return FALSE;
      NMLISTVIEW nm{};
      nm.hdr.code = LVN_DELETEITEM;
      nm.iItem = i;
      nm.lParam = s->rows[static_cast<size_t>(i)].param;
      SendNotify(h, &nm.hdr);
      s->rows.erase(s->rows.begin() + i);
      if (s->mark == i)
        s->mark = -1;
      else if (s->mark > i)
        --s->mark;
      s->top = std::clamp(s->top, 0, std::max(0, Count(s) - 1));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.hdr.code = LVN_DELETEALLITEMS;
      nm.iItem = -1;
      SendNotify(h, &nm.hdr);
      s->rows.clear();
      s->top = 0;
      s->mark = -1;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      if (it == nullptr || (i != -1 && !Valid(s, i))) return FALSE;
      ChangeState(h, s, i, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return Valid(s, i) ? static_cast<LRESULT>(s->rows[static_cast<size_t>(i)].state & lParam) : 0;
    case LVM_GETNEXTITEM:
      return NextItem(h, s, i, static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(),
                           [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
      return s->mark;
    case LVM_SETSELECTIONMARK: {
      int old = s->mark;
      s->mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      return r != nullptr && ItemRectOf(h, s, i, r->left, r);
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr || !Valid(s, i) || r->top < 0 || r->top >= static_cast<int>(s->columns.size()))
        return FALSE;
      if (r->top == 0) return ItemRectOf(h, s, i, r->left, r);
      *r = CellRect(h, s, i, r->top);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      info->iItem = HitTest(h, s, info->pt, &info->iSubItem, &info->flags);
      if (msg == LVM_HITTEST) info->iSubItem = 0;
      return info->iItem;
    }
    case LVM_SORTITEMS:
      SortItems(h, s, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
      return TRUE;
    default:
      return ColumnMessage(h, s, msg, wParam, lParam);
  }
}

LRESULT ViewMessage(HWND h, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->exStyle;
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Row& r : s->rows)
          if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= kUnchecked;
      InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == LVSIL_SMALL   ? &s->small
                         : wParam == LVSIL_STATE ? &s->stateImages
                                                 : &s->normal;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? s->small
                                       : wParam == LVSIL_STATE ? s->stateImages
                                                               : s->normal);
    case LVM_SETBKCOLOR:
      s->bk = static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case LVM_GETBKCOLOR:
      return Resolve(s->bk, COLOR_WINDOW);
    case LVM_SETTEXTCOLOR:
      s->text = static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return Resolve(s->text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTBKCOLOR:
      s->textBk = static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return s->textBk;
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(h, s);
    case LVM_ENSUREVISIBLE:
      EnsureVisible(h, s, static_cast<int>(wParam));
      return TRUE;
    case LVM_SCROLL:
      ScrollTo(h, s, s->top + static_cast<int>(lParam) / RowHeight(h, s),
               s->scrollX + static_cast<int>(wParam));
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    default:
      return ItemMessage(h, s, msg, wParam, lParam);
  }
}

bool PaintsOnly(UINT msg) {
  return msg == WM_PAINT || msg == WM_PRINTCLIENT || msg == WM_ERASEBKGND || msg == WM_NCPAINT ||
         msg == WM_NCCALCSIZE || msg == WM_NCHITTEST || msg == WM_SETCURSOR;
}

LRESULT ListViewMessage(HWND h, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam);

// The bars follow whatever a message changed; painting never changes them, as that could resize the
// window in the middle of its own paint.
LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (HandleStateLifetime<ListViewState>(h, msg, wParam, lParam, &r)) return r;
  auto* s = StateOf<ListViewState>(h);
  r = ListViewMessage(h, s, msg, wParam, lParam);
  if (!PaintsOnly(msg)) PublishScroll(h, s);
  return r;
}

LRESULT ListViewMessage(HWND h, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      DWORD style = GetWindowLongA(h, GWL_STYLE);
      bool shown = (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
      s->header = CreateWindowExA(
          0, WC_HEADER, "",
          WS_CHILD | HDS_HORZ | (style & LVS_NOSORTHEADER ? 0 : HDS_BUTTONS) | (shown ? WS_VISIBLE : 0), 0, 0,
          10, 10, h, nullptr, nullptr, nullptr);
      SyncHeader(h, s);
      return 0;
    }
    case WM_SIZE:
      SyncHeader(h, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, lParam, &s->font, [&] {
        s->fontHeight = 0;
        SendMessageA(s->header, WM_SETFONT, wParam, lParam);
        SyncHeader(h, s);
      });
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      NMHDR nm{};
      nm.code = s->focus ? NM_SETFOCUS : NM_KILLFOCUS;
      SendNotify(h, &nm);
      return 0;
    }
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      if (nm != nullptr && nm->hwndFrom == s->header) return OnHeaderNotify(h, s, nm);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnMouse(h, s, msg, lParam);
    case WM_MOUSEWHEEL: {
      s->top = std::clamp(s->top + WheelLines(wParam), 0, std::max(0, Count(s) - PerPage(h, s)));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN:
      return OnKey(h, s, wParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
      return OnScroll(h, s, msg, wParam);
    default:
      return ViewMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterListViewClass() {
  RegisterControlClass(WC_LISTVIEW, ListViewProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
