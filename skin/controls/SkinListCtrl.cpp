// Creation, columns, rows, colours and item states of the skinned list.
#include "skin/controls/SkinListCtrl.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controls/FlatScrollBar.h"

namespace {

// State image 2 is the ticked box of an LVS_EX_CHECKBOXES list; image 1 is the empty box.
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
// Every state bit except kListAnyItem; ItemMatchesState rejects a mask with bits outside this set.
constexpr DWORD kAllStates =
    kListSelected | kListNotSelected | kListChecked | kListNotChecked | kListFocused | kListNotFocused;

// Returns a heap copy that the caller frees with delete[]; null stays null.
char* CopyOf(LPCSTR text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text);
  char* p = new char[n + 1];
  std::memcpy(p, text, n + 1);
  return p;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButton)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDbl)
ON_MESSAGE(WM_MBUTTONDOWN, OnMButton)
ON_MESSAGE(WM_MBUTTONDBLCLK, OnMButtonDbl)
ON_MESSAGE(WM_RBUTTONDOWN, OnRButton)
ON_MESSAGE(WM_RBUTTONDBLCLK, OnRButtonDbl)
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelTurn)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinListCtrl::CSkinListCtrl() : m_pEdit(new CEdit) {}

CSkinListCtrl::~CSkinListCtrl() {
  // Destroyed while the object is whole, so that the rows' records are freed with the window.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  delete[] m_pszSeparator;
  delete m_pEdit;
  if (m_hBkBitmap != nullptr) DeleteObject(m_hBkBitmap);
  if (m_hPalette != nullptr) DeleteObject(m_hPalette);
}

// ---- creation and layout ----

BOOL CSkinListCtrl::CreateList(CWnd* parent, UINT id, const RECT* rect, DWORD style) {
  // A parent without a window cannot host the list, so creation fails.
  if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
  CRect rc;
  // Without a rectangle the list fills the parent's client area.
  if (rect != nullptr)
    rc = *rect;
  else
    parent->GetClientRect(&rc);
  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(style);
  // Applies the removed and forced styles to the requested style before the window is made.
  PreCreateWindow(cs);
  return CWnd::Create(WC_LISTVIEW, "", static_cast<DWORD>(cs.style), rc, parent, id);
}

BOOL CSkinListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  // Removal happens before addition, so a bit present in both kRemovedStyles and kForcedStyles
  // ends up set.
  cs.style = static_cast<LONG>((static_cast<DWORD>(cs.style) & ~kRemovedStyles) | kForcedStyles);
  return TRUE;
}

int CSkinListCtrl::OnCreate(LPCREATESTRUCT create) {
  // Styles are enforced again as the window is created, then Default lets the list view finish its
  // own creation.
  ModifyStyle(kRemovedStyles, kForcedStyles);
  (void)create;
  return static_cast<int>(Default());
}

void CSkinListCtrl::PreSubclassWindow() {
  ModifyStyle(kRemovedStyles, kForcedStyles);
  // Runs when an existing window is subclassed, so a list that already exists gets the same
  // styles, extended styles and header subclass as one made through CreateList.
  SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kForcedExStyles);
  HWND header = GetHeaderHwnd();
  // The header is subclassed only once; a second attach leaves m_header as it is.
  if (header != nullptr && m_header.m_hWnd == nullptr) m_header.SubclassWindow(header);
}

// l is the list in parent-window coordinates, c the caption height and f the frame size; the bar
// is 12 pixels tall around the list's bottom edge. Example, layout 0, l.bottom 300, c 20, f 3: b =
// 277, so top 275 and bottom 287. Any non-zero layout moves it 3 pixels left and 1 up.
RECT CSkinListCtrl::BarRectH(const RECT& l, int c, int f, int layout) {
  int b = l.bottom - c - f;
  if (layout == 0) return {l.left - f, b - 2, l.right - f + 1, b + 10};
  return {l.left - f - 3, b - 3, l.right - f - 2, b + 9};
}

// The vertical bar is 12 pixels wide at the list's right edge and runs from above its top to below
// its bottom; any non-zero layout moves it 3 pixels left and 1 up.
RECT CSkinListCtrl::BarRectV(const RECT& l, int c, int f, int layout) {
  int b = l.bottom - c - f;
  if (layout == 0) return {l.right - f, l.top - c - f - 2, l.right - f + 12, b + 10};
  return {l.right - f - 3, l.top - c - f - 3, l.right - f + 9, b + 9};
}

namespace {

// The list's rectangle relative to its parent's window rectangle, and the parent's caption and
// frame sizes that the bars' placement subtracts.
void ListPlacement(const CWnd& list, RECT* l, int* caption, int* frame) {
  // With no parent, theirs stays zero, so l is in screen coordinates and both caption and frame
  // are zero. A thick frame adds one pixel to the dialog-frame height of a bordered parent.
  CWnd* parent = list.GetParent();
  RECT mine{}, theirs{};
  list.GetWindowRect(&mine);
  if (parent != nullptr) parent->GetWindowRect(&theirs);
  *l = {mine.left - theirs.left, mine.top - theirs.top, mine.right - theirs.left, mine.bottom - theirs.top};
  DWORD style = parent != nullptr ? parent->GetStyle() : 0;
  *caption = (style & WS_CAPTION) ? GetSystemMetrics(SM_CYSIZE) : 0;
  *frame = ((style & WS_BORDER) ? GetSystemMetrics(SM_CYDLGFRAME) : 0) + ((style & WS_THICKFRAME) ? 1 : 0);
}

}  // namespace

void CSkinListCtrl::CreateScrollBars() {
  // m_bTallRows is cleared on every call, even when the list has no window.
  m_bTallRows = 0;
  if (m_hWnd == nullptr) return;
  // The list's own scroll bars become flat ones and are disabled on both axes; the two bar windows
  // created below stand beside the list.
  InitializeFlatSB(m_hWnd);
  FlatSB_EnableScrollBar(m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);
  RECT l{};
  int c = 0, f = 0;
  ListPlacement(*this, &l, &c, &f);
  constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY;
  // Both bars get the list pointer before creation, and again on every later call.
  m_hBar.m_pList = this;
  m_vBar.m_pList = this;
  // The bars are children of the list's parent, so they can sit outside the list's rectangle; an
  // existing bar is kept, so a second call creates nothing.
  if (m_hBar.m_hWnd == nullptr)
    m_hBar.Create("", kBarStyle, BarRectH(l, c, f, m_nScrollLayout), GetParent(), 0xFFFF);
  if (m_vBar.m_hWnd == nullptr)
    m_vBar.Create("", kBarStyle, BarRectV(l, c, f, m_nScrollLayout), GetParent(), 0xFFFF);
}

void CSkinListCtrl::RepositionScrollBars() {
  if (m_hWnd == nullptr) return;
  RECT l{};
  int c = 0, f = 0;
  ListPlacement(*this, &l, &c, &f);
  // Uses the same geometry as creation; it is for after the list or its parent has moved or
  // resized.
  RECT h = BarRectH(l, c, f, m_nScrollLayout), v = BarRectV(l, c, f, m_nScrollLayout);
  if (m_hBar.m_hWnd != nullptr) m_hBar.MoveWindow(&h, TRUE);
  if (m_vBar.m_hWnd != nullptr) m_vBar.MoveWindow(&v, TRUE);
}

void CSkinListCtrl::FitToParent() {
  if (m_hWnd == nullptr || GetParent() == nullptr) return;
  CRect rc;
  GetParent()->GetClientRect(&rc);
  // Covers the whole client area of the parent and repaints.
  MoveWindow(&rc, TRUE);
}

DWORD CSkinListCtrl::SetExStyle(DWORD exStyle) {
  // kForcedExStyles is ORed into every request, so callers cannot clear it; with a wParam mask of
  // 0 every bit is set from lParam, and the previous extended style is returned.
  return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle | kForcedExStyles));
}

BOOL CSkinListCtrl::ModifyListStyleEx(DWORD remove, DWORD add) {
  DWORD now = GetExtendedStyle();
  // Always returns TRUE; forced extended styles come back through SetExStyle even when remove
  // names them.
  SetExStyle((now & ~remove) | add);
  return TRUE;
}

BOOL CSkinListCtrl::ModifyListStyle(DWORD remove, DWORD add, UINT flags) {
  // Removed styles are always in remove and forced ones always in add, and ModifyStyle applies add
  // after remove, so callers can neither add a removed style nor drop a forced one.
  return ModifyStyle(remove | kRemovedStyles, (add & ~kRemovedStyles) | kForcedStyles, flags);
}

void CSkinListCtrl::ShowGridLines(BOOL show) {
  ModifyListStyleEx(show ? 0 : LVS_EX_GRIDLINES, show ? LVS_EX_GRIDLINES : 0);
}

void CSkinListCtrl::OnDestroy() {
  // Records are freed while the rows still exist, because each row's lParam is the only pointer to
  // its record.
  FreeAllRecords();
  DeleteAllItems();
  if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr) m_pEdit->DestroyWindow();
  // -1 marks that no cell is being edited.
  m_nEditItem = m_nEditSubItem = -1;
  m_imgSmall.DeleteImageList();
  m_imgHeader.DeleteImageList();
  Default();
}

// ---- columns ----

BOOL CSkinListCtrl::SetHeadings(LPCSTR headings) {
  // Every row, record and column is removed first, so afterwards the list holds only the new
  // columns and no rows.
  FreeAllRecords();
  DeleteAllItems();
  DeleteAllColumns();
  EndEdit(TRUE);
  BOOL inserted = FALSE;
  // Columns are separated by ';' and each is 'heading,width,alignment', with alignment 1 for
  // centre, 2 for right and anything else for left. Example: 'Name,120,0;Size,60,2' gives a left
  // column 120 wide and a right-aligned one 60 wide.
  CString all(headings != nullptr ? headings : "");
  int start = 0;
  // The loop runs once past the last ';', so a final piece without ';' is still read; an empty
  // piece, as after a trailing ';', adds no column.
  while (start <= all.GetLength()) {
    int end = all.Find(';', start);
    if (end < 0) end = all.GetLength();
    CString piece = all.Mid(start, end - start);
    start = end + 1;
    std::vector<CString> parts;
    int p = 0;
    while (p <= piece.GetLength()) {
      int q = piece.Find(',', p);
      if (q < 0) q = piece.GetLength();
      // Empty fields are skipped, so 'Name,,1' reads as a heading with width 1 and default
      // alignment, not as an alignment of 1.
      if (q > p) parts.push_back(piece.Mid(p, q - p));
      p = q + 1;
    }
    if (parts.empty()) continue;
    // A missing width defaults to 100; atoi gives 0 for text that is not a number.
    int width = parts.size() > 1 ? std::atoi(parts[1]) : 100;
    int code = parts.size() > 2 ? std::atoi(parts[2]) : 0;
    int format = code == 1 ? LVCFMT_CENTER : code == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    // Columns are always appended; the result is TRUE when at least one insert succeeded.
    if (InsertColumnEx(GetColumnCount(), parts[0], format, width, -1) >= 0) inserted = TRUE;
  }
  return inserted;
}

int CSkinListCtrl::InsertColumnEx(int index, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = format;
  c.pszText = const_cast<LPSTR>(heading != nullptr ? heading : "");
  // -1 leaves the width, or the sub-item below, to the list view's defaults.
  if (width != -1) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem != -1) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return InsertColumnEx(index, &c);
}

int CSkinListCtrl::InsertColumnEx(int index, const LVCOLUMN* column) {
  EndEdit(TRUE);
  int at = InsertColumn(index, column);
  if (at < 0) return -1;
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
  // The records' colour vectors are indexed by column, so each row gets a default text and back
  // colour at the new position to keep later columns aligned.
  for (int i = 0; i < GetItemCount(); ++i) {
    ListItemRecord* r = RecordOf(i);
    if (r == nullptr) continue;
    // pos is clamped, so a row whose vectors are shorter than at gets the colours appended at the
    // end instead of inserted past it.
    size_t pos = std::min(static_cast<size_t>(at), r->textColours.size());
    r->textColours.insert(r->textColours.begin() + static_cast<long>(pos), text);
    r->bkColours.insert(r->bkColours.begin() + static_cast<long>(pos), back);
  }
  return at;
}

BOOL CSkinListCtrl::DeleteColumnEx(int index) {
  EndEdit(TRUE);
  // The column goes from the list view first; the rows' colour entries follow only when that
  // succeeded.
  if (!DeleteColumn(index)) return FALSE;
  for (int i = 0; i < GetItemCount(); ++i) {
    ListItemRecord* r = RecordOf(i);
    // Rows without a record, or with too few entries to hold the column, are left unchanged.
    if (r == nullptr || static_cast<size_t>(index) >= r->textColours.size()) continue;
    r->textColours.erase(r->textColours.begin() + index);
    r->bkColours.erase(r->bkColours.begin() + index);
  }
  return TRUE;
}

void CSkinListCtrl::DeleteAllColumns() {
  // Stops at the first failure rather than retrying forever on a column that cannot be deleted.
  while (GetColumnCount() > 0)
    if (!DeleteColumnEx(0)) break;
}

int CSkinListCtrl::GetColumnCount() const {
  HWND h = GetHeaderHwnd();
  // Counts the header's items, one per list column; without a header it reports 0.
  return h != nullptr ? static_cast<int>(::SendMessageA(h, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

CString CSkinListCtrl::GetColumnHeading(int column) const {
  HWND h = GetHeaderHwnd();
  if (h == nullptr) return CString();
  // The header copies at most 256 chars into buf, terminator included, so a longer heading comes
  // back truncated.
  char buf[256] = {};
  HDITEM hi{};
  hi.mask = HDI_TEXT;
  hi.pszText = buf;
  hi.cchTextMax = sizeof buf;
  if (!::SendMessageA(h, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hi)))
    return CString();
  return CString(buf);
}

BOOL CSkinListCtrl::SetColumnHeading(int column, LPCSTR heading) {
  if (GetHeaderHwnd() == nullptr) return FALSE;
  LVCOLUMN c{};
  c.mask = LVCF_TEXT;
  c.pszText = const_cast<LPSTR>(heading != nullptr ? heading : "");
  return SetColumn(column, &c);
}

BOOL CSkinListCtrl::SetHeaderImage(int column, int image, BOOL leftSide) {
  HWND h = GetHeaderHwnd();
  if (h == nullptr) return FALSE;
  // With no header image list set yet, the small image list is attached so that image refers to
  // one of its pictures.
  if (::SendMessageA(h, HDM_GETIMAGELIST, 0, 0) == 0)
    ::SendMessageA(h, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imgSmall.m_hImageList));
  HDITEM hi{};
  hi.mask = HDI_FORMAT;
  // The current format is read first, so only the image bits change and the alignment survives.
  if (!::SendMessageA(h, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hi)))
    return FALSE;
  hi.mask = HDI_FORMAT | HDI_IMAGE;
  // HDF_BITMAP_ON_RIGHT is cleared and then set only for the right side, so the latest call
  // decides the side.
  hi.fmt = (hi.fmt | HDF_IMAGE) & ~HDF_BITMAP_ON_RIGHT;
  if (!leftSide) hi.fmt |= HDF_BITMAP_ON_RIGHT;
  hi.iImage = image;
  return static_cast<BOOL>(
      ::SendMessageA(h, HDM_SETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hi)));
}

int CSkinListCtrl::GetHeaderImage(int column) const {
  HWND h = GetHeaderHwnd();
  HDITEM hi{};
  hi.mask = HDI_IMAGE;
  if (h == nullptr ||
      !::SendMessageA(h, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hi)))
    return -1;
  return hi.iImage;
}

namespace {

BOOL BuildImageList(CImageList& list, UINT bitmapId, COLORREF mask) {
  CBitmap bmp;
  if (!bmp.LoadBitmap(bitmapId)) return FALSE;
  // The old list is deleted only after the bitmap has loaded, so a bad id keeps the previous
  // images; a failed Create leaves none.
  list.DeleteImageList();
  // Pictures are cut into 16x16 cells, and mask is the colour drawn as transparent.
  if (!list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4)) return FALSE;
  list.Add(&bmp, mask);
  return TRUE;
}

}  // namespace

BOOL CSkinListCtrl::CreateSmallImageList(UINT bitmapId, COLORREF mask) {
  if (!BuildImageList(m_imgSmall, bitmapId, mask)) return FALSE;
  SetImageList(&m_imgSmall, LVSIL_SMALL);
  return TRUE;
}

BOOL CSkinListCtrl::CreateHeaderImageList(UINT bitmapId, COLORREF mask) {
  if (!BuildImageList(m_imgHeader, bitmapId, mask)) return FALSE;
  SetHeaderImageList(&m_imgHeader);
  return TRUE;
}

CImageList* CSkinListCtrl::SetSmallImageList(CImageList* list) {
  SetImageList(list, LVSIL_SMALL);
  return list;
}

CImageList* CSkinListCtrl::SetHeaderImageList(CImageList* list) {
  HWND h = GetHeaderHwnd();
  if (h != nullptr)
    ::SendMessageA(h, HDM_SETIMAGELIST, 0,
                   reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr));
  return list;
}

void CSkinListCtrl::EnableSortHeader(BOOL enable) {
  HWND h = GetHeaderHwnd();
  if (h == nullptr) return;
  LONG style = GetWindowLongA(h, GWL_STYLE);
  // HDS_BUTTONS makes the column headers clickable; disabling it also calls ResetSort.
  SetWindowLongA(h, GWL_STYLE, enable ? (style | HDS_BUTTONS) : (style & ~HDS_BUTTONS));
  if (!enable) ResetSort();
  ::InvalidateRect(h, nullptr, TRUE);
  ::UpdateWindow(h);
}

BOOL CSkinListCtrl::IsSortHeaderEnabled() const {
  HWND h = GetHeaderHwnd();
  return h != nullptr && (GetWindowLongA(h, GWL_STYLE) & HDS_BUTTONS) != 0;
}

// ---- rows ----

ListItemRecord* CSkinListCtrl::RecordOf(int item) const {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  if (!GetItem(&it)) return nullptr;
  // A row's lParam holds its ListItemRecord, while the caller's value lives in its userValue; the
  // result is null for a row that does not exist or has no record.
  return reinterpret_cast<ListItemRecord*>(it.lParam);
}

ListItemRecord* CSkinListCtrl::NewRecord(LPARAM user) const {
  auto* r = new ListItemRecord;
  r->userValue = user;
  // A new record gets one colour entry per current column, set to the system window text and
  // window colours.
  size_t n = static_cast<size_t>(std::max(0, GetColumnCount()));
  r->textColours.assign(n, GetSysColor(COLOR_WINDOWTEXT));
  r->bkColours.assign(n, GetSysColor(COLOR_WINDOW));
  return r;
}

void CSkinListCtrl::FreeRecord(int item) {
  ListItemRecord* r = RecordOf(item);
  if (r == nullptr) return;
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  // lParam is zeroed before the delete, so no row keeps a pointer to freed memory and a second
  // call finds null and does nothing.
  it.lParam = 0;
  SetItem(&it);
  delete r;
}

void CSkinListCtrl::FreeAllRecords() {
  if (m_hWnd == nullptr) return;
  // Every row's record is freed, but the rows themselves stay in the list.
  for (int i = 0; i < GetItemCount(); ++i) FreeRecord(i);
}

int CSkinListCtrl::AttachRecord(int index, LPARAM user) {
  // A failed InsertItem passes -1 through without allocating a record.
  if (index < 0) return -1;
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = index;
  it.lParam = reinterpret_cast<LPARAM>(NewRecord(user));
  SetItem(&it);
  return index;
}

int CSkinListCtrl::InsertItemEx(int index, LPCSTR text) {
  return InsertItemEx(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

int CSkinListCtrl::InsertItemEx(int index, LPCSTR text, int image) {
  return InsertItemEx(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CSkinListCtrl::InsertItemEx(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image,
                                LPARAM data) {
  LVITEM it{};
  it.mask = mask;
  it.iItem = index;
  it.pszText = const_cast<LPSTR>(text);
  it.state = state;
  it.stateMask = stateMask;
  it.iImage = image;
  it.lParam = data;
  return InsertItemEx(&it);
}

int CSkinListCtrl::InsertItemEx(const LVITEM* item) {
  EndEdit(TRUE);
  ResetSort();
  if (item == nullptr) return -1;
  LVITEM copy = *item;
  // The caller's lParam becomes the record's userValue; the list view's own lParam is kept for the
  // record, so LVIF_PARAM is stripped from the insert.
  LPARAM user = (copy.mask & LVIF_PARAM) ? copy.lParam : 0;
  copy.mask &= ~LVIF_PARAM;
  return AttachRecord(InsertItem(&copy), user);
}

int CSkinListCtrl::InsertItemTexts(int index, LPCSTR first, ...) {
  int at = InsertItemEx(index, first);
  if (at < 0) return -1;
  va_list args;
  va_start(args, first);
  // Texts fill columns 1 onward; a null argument ends the list early, and no argument past the
  // last column is read. Example with three columns: InsertItemTexts(0, "a", "b", "c", nullptr)
  // puts "b" in column 1 and "c" in column 2.
  for (int col = 1; col < GetColumnCount(); ++col) {
    LPCSTR text = va_arg(args, LPCSTR);
    if (text == nullptr) break;
    SetItemText(at, col, text);
  }
  va_end(args);
  return at;
}

BOOL CSkinListCtrl::DeleteItemEx(int item, BOOL selectNext) {
  EndEdit(item != m_nEditItem);
  if (!ValidItem(item)) return FALSE;
  if (selectNext) {
    // The row after the deleted one is selected, or the one before when the last row goes; a
    // single row gives next = -1 and nothing is selected.
    int next = item + 1 < GetItemCount() ? item + 1 : item - 1;
    if (next >= 0) SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // The record is freed before DeleteItem, because FreeRecord finds it through the row.
  FreeRecord(item);
  return DeleteItem(item);
}

int CSkinListCtrl::DeleteItemsByState(DWORD mask) {
  EndEdit(FALSE);
  // kListAnyItem deletes every row and returns the count the list had.
  if (mask & kListAnyItem) {
    int count = GetItemCount();
    FreeAllRecords();
    DeleteAllItems();
    return count;
  }
  int deleted = 0;
  // Walks backwards so deleting row i does not shift the rows still to be tested.
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    if (!ItemMatchesState(i, mask)) continue;
    FreeRecord(i);
    DeleteItem(i);
    ++deleted;
  }
  return deleted;
}

BOOL CSkinListCtrl::SetItemTextEx(int item, int subItem, LPCSTR text) {
  EndEdit(TRUE);
  ResetSort();
  return SetItemText(item, subItem, text);
}

BOOL CSkinListCtrl::SetItemTextChar(int item, int subItem, char ch) {
  char text[2] = {ch, '\0'};
  return SetItemTextEx(item, subItem, text);
}

BOOL CSkinListCtrl::SetItemInt(int item, int subItem, int value) {
  CString s;
  s.Format("%d", value);
  return SetItemTextEx(item, subItem, s);
}

BOOL CSkinListCtrl::SetItemUInt(int item, int subItem, UINT value) {
  CString s;
  s.Format("%u", value);
  return SetItemTextEx(item, subItem, s);
}

BOOL CSkinListCtrl::SetItemDouble(int item, int subItem, double value, int precision) {
  // 512 bytes hold %f of any double, about 309 integer digits plus six decimals, and the %.*f case
  // below with precision capped at 100.
  std::string s(512, '\0');
  // Without a precision the %f text loses its trailing zeros. Example: 2.500000 becomes 2.5, and
  // 3.000000 becomes 3, because the dot goes once no digits follow it.
  if (precision < 0) {
    int n = std::snprintf(s.data(), s.size(), "%f", value);
    // snprintf returns the length it wanted, or a negative number on error; the clamp keeps resize
    // inside the buffer and gives an empty text on error.
    s.resize(static_cast<size_t>(std::max(0, std::min<int>(n, static_cast<int>(s.size()) - 1))));
    // Only a fraction loses its trailing zeros; "inf" and "nan" have none to lose.
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      while (!s.empty() && s.back() == '.') s.pop_back();
    }
  } else {
    int n = std::snprintf(s.data(), s.size(), "%.*f", std::min(precision, 100), value);
    s.resize(static_cast<size_t>(std::max(0, std::min<int>(n, static_cast<int>(s.size()) - 1))));
  }
  return SetItemTextEx(item, subItem, s.c_str());
}

BOOL CSkinListCtrl::SetItemDate(int item, int subItem, const COleDateTime& date, DWORD flags) {
  CString s;
  // An invalid or null date leaves the cell empty.
  if (date.GetStatus() == COleDateTime::valid) s = date.Format(flags, LANG_USER_DEFAULT);
  return SetItemTextEx(item, subItem, s);
}

BOOL CSkinListCtrl::SetItemImage(int item, int subItem, int image) {
  return SetItem(item, subItem, LVIF_IMAGE, nullptr, image, 0, 0, 0);
}

int CSkinListCtrl::GetItemImage(int item, int subItem) const {
  LVITEM it{};
  it.mask = LVIF_IMAGE;
  it.iItem = item;
  it.iSubItem = subItem;
  return GetItem(&it) ? it.iImage : -1;
}

BOOL CSkinListCtrl::SetItemEx(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state,
                              UINT stateMask, LPARAM data) {
  LVITEM it{};
  it.mask = mask;
  it.iItem = item;
  it.iSubItem = subItem;
  it.pszText = const_cast<LPSTR>(text);
  it.iImage = image;
  it.state = state;
  it.stateMask = stateMask;
  it.lParam = data;
  return SetItemEx(&it);
}

BOOL CSkinListCtrl::SetItemEx(LVITEM* item) {
  if (item == nullptr) return FALSE;
  LVITEM copy = *item;
  if (copy.mask & LVIF_PARAM) {
    // A new lParam changes the record's userValue instead of replacing the record; a row without a
    // record gets the raw lParam set.
    ListItemRecord* r = RecordOf(copy.iItem);
    if (r != nullptr) {
      r->userValue = copy.lParam;
      copy.mask &= ~LVIF_PARAM;  // the record stays the item data
    }
  }
  if (copy.mask & LVIF_TEXT) {
    EndEdit(TRUE);
    ResetSort();
  }
  // A mask that is empty once LVIF_PARAM is removed needs no list-view call and counts as success.
  return copy.mask == 0 ? TRUE : SetItem(&copy);
}

BOOL CSkinListCtrl::GetItemEx(LVITEM* item) const {
  if (item == nullptr || !GetItem(item)) return FALSE;
  if (item->mask & LVIF_PARAM) {
    auto* r = reinterpret_cast<ListItemRecord*>(item->lParam);
    // The record pointer is replaced by the caller's value, so callers never see records.
    if (r != nullptr) item->lParam = r->userValue;
  }
  return TRUE;
}

BOOL CSkinListCtrl::SetItemUserData(int item, LPARAM value) {
  ListItemRecord* r = RecordOf(item);
  if (r == nullptr) return FALSE;
  r->userValue = value;
  return TRUE;
}

LPARAM CSkinListCtrl::GetItemUserData(int item) const {
  ListItemRecord* r = RecordOf(item);
  return r != nullptr ? r->userValue : 0;
}

void CSkinListCtrl::SetSortSeparator(LPCSTR text) {
  delete[] m_pszSeparator;
  // The list owns the copy, and null clears the separator.
  m_pszSeparator = CopyOf(text);
}

// ---- colours ----

void CSkinListCtrl::SetCellColour(int item, int subItem, COLORREF colour, bool text, BOOL redraw) {
  // A colour of -1 selects the system default for the kind being set, window text or window
  // background.
  if (colour == static_cast<COLORREF>(-1)) colour = GetSysColor(text ? COLOR_WINDOWTEXT : COLOR_WINDOW);
  int first = 0, last = GetItemCount() - 1;
  // An invalid item applies to every row, and an invalid column to every cell of those rows.
  // Example: item -1 with subItem 2 recolours column 2 in all rows.
  if (ValidItem(item)) first = last = item;
  for (int i = first; i <= last; ++i) {
    ListItemRecord* r = RecordOf(i);
    if (r == nullptr) continue;
    std::vector<COLORREF>& cells = text ? r->textColours : r->bkColours;
    if (ValidColumn(subItem)) {
      if (static_cast<size_t>(subItem) < cells.size()) cells[static_cast<size_t>(subItem)] = colour;
    } else {
      for (COLORREF& c : cells) c = colour;
    }
  }
  if (redraw) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSkinListCtrl::SetItemTextColor(int item, int subItem, COLORREF colour, BOOL redraw) {
  SetCellColour(item, subItem, colour, true, redraw);
}

void CSkinListCtrl::SetItemBkColor(int item, int subItem, COLORREF colour, BOOL redraw) {
  SetCellColour(item, subItem, colour, false, redraw);
}

COLORREF CSkinListCtrl::GetItemTextColor(int item, int subItem) const {
  // -1 means no colour: an invalid column, a missing row or record, or a row with too few entries.
  ListItemRecord* r = ValidColumn(subItem) ? RecordOf(item) : nullptr;
  if (r == nullptr || static_cast<size_t>(subItem) >= r->textColours.size()) return static_cast<COLORREF>(-1);
  return r->textColours[static_cast<size_t>(subItem)];
}

COLORREF CSkinListCtrl::GetItemBkColor(int item, int subItem) const {
  ListItemRecord* r = ValidColumn(subItem) ? RecordOf(item) : nullptr;
  if (r == nullptr || static_cast<size_t>(subItem) >= r->bkColours.size()) return static_cast<COLORREF>(-1);
  return r->bkColours[static_cast<size_t>(subItem)];
}

// ---- states and check boxes ----

void CSkinListCtrl::SetCheckMode(int mode) {
  m_nCheckMode = mode;
  EndEdit(TRUE);
  // The wParam mask limits the change to the check-box bit, so other extended styles stay as they
  // are.
  if (mode == kNoChecks) {
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
    return;
  }
  SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  // Entering single-check mode keeps the first checked row and unchecks the rest.
  if (mode == kOneChecked) EnforceSingleCheck(-1);
}

// In mode 2 keeps only `keep` checked, or the first checked item when keep is -1.
void CSkinListCtrl::EnforceSingleCheck(int keep) {
  if (m_nCheckMode != kOneChecked) return;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!GetCheck(i)) continue;
    // Example with rows 1 and 3 checked and keep = -1: row 1 becomes keep, and row 3 is unchecked.
    if (keep < 0) {
      keep = i;
      continue;
    }
    if (i != keep) SetCheck(i, FALSE);
  }
}

BOOL CSkinListCtrl::SetItemChecked(int item, BOOL checked) {
  if (!SetCheck(item, checked)) return FALSE;
  // Checking an item in single-check mode unchecks every other row; unchecking needs no
  // enforcement.
  if (checked) EnforceSingleCheck(item);
  return TRUE;
}

DWORD CSkinListCtrl::GetItemStateMask(int item) const {
  if (!ValidItem(item)) return 0;
  UINT s = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
  // Each state maps to exactly one bit of its pair, so the result always has three bits set.
  return ((s & LVIS_SELECTED) ? kListSelected : kListNotSelected) |
         ((s & LVIS_STATEIMAGEMASK) == kChecked ? kListChecked : kListNotChecked) |
         ((s & LVIS_FOCUSED) ? kListFocused : kListNotFocused);
}

BOOL CSkinListCtrl::ItemMatchesState(int item, DWORD mask) const {
  if (mask == 0 || !ValidItem(item)) return FALSE;
  if (mask & kListAnyItem) return TRUE;
  DWORD states = GetItemStateMask(item);
  // An item matches when it has every state bit named in mask. Example: kListSelected |
  // kListNotChecked matches a selected, unchecked row whatever its focus, while a mask naming both
  // kListChecked and kListNotChecked matches no row.
  return (mask & kAllStates & ~states) == 0 && (mask & ~kAllStates) == 0;
}

int CSkinListCtrl::CountItemsByState(DWORD mask) const {
  if (mask & kListAnyItem) return GetItemCount();
  int n = 0;
  for (int i = 0; i < GetItemCount(); ++i) n += ItemMatchesState(i, mask) ? 1 : 0;
  return n;
}

int CSkinListCtrl::FindNextItemByState(DWORD mask, int after) const {
  // Searching starts at row 0 for after = -1, and also for any value below -1.
  for (int i = after < -1 ? 0 : after + 1; i < GetItemCount(); ++i)
    if (ItemMatchesState(i, mask)) return i;
  return -1;
}

int CSkinListCtrl::FindPrevItemByState(DWORD mask, int before) const {
  int count = GetItemCount();
  // A before that is negative or past the row count starts the search from the last row.
  int start = before < 0 || before > count ? count - 1 : before - 1;
  for (int i = start; i >= 0; --i)
    if (ItemMatchesState(i, mask)) return i;
  return -1;
}

void CSkinListCtrl::ApplyStateMask(int item, DWORD mask) {
  if (mask & kListSelected) SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
  if (mask & kListNotSelected) SetItemState(item, 0, LVIS_SELECTED);
  // Checking goes through SetItemChecked so that single-check mode holds; unchecking calls
  // SetCheck directly.
  if (mask & kListChecked) SetItemChecked(item, TRUE);
  if (mask & kListNotChecked) SetCheck(item, FALSE);
  if (mask & kListFocused) SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
  if (mask & kListNotFocused) SetItemState(item, 0, LVIS_FOCUSED);
}

BOOL CSkinListCtrl::SetItemStateMask(int item, DWORD mask) {
  if (!ValidItem(item)) return FALSE;
  ApplyStateMask(item, mask);
  return TRUE;
}

int CSkinListCtrl::ReplaceItemStates(DWORD match, DWORD apply) {
  // An empty match or apply mask changes nothing and returns 0.
  if (match == 0 || apply == 0) return 0;
  int n = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!ItemMatchesState(i, match)) continue;
    ApplyStateMask(i, apply);
    ++n;
  }
  return n;
}

void CSkinListCtrl::InvertItemStates(int which) {
  for (int i = 0; i < GetItemCount(); ++i) {
    // which 0 inverts the selection, 1 inverts the checks, and any other value changes nothing.
    if (which == 0)
      SetItemState(i, GetItemState(i, LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    else if (which == 1)
      SetCheck(i, !GetCheck(i));
  }
}

void CSkinListCtrl::SendToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND parent = ::GetParent(m_hWnd);
  // SendMessage returns only after the parent has handled msg; without a parent the message is
  // dropped.
  if (parent != nullptr) ::SendMessageA(parent, msg, wParam, lParam);
}
