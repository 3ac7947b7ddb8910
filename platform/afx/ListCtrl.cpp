#include "platform/afx/ListCtrl.h"

#include <vector>

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(GetHeaderHwnd()));
}

int CListCtrl::InsertColumn(int index, const LVCOLUMN* column) {
  return static_cast<int>(
      SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = format;
  c.pszText = const_cast<LPSTR>(heading);
  if (width != -1) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem != -1) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return InsertColumn(index, &c);
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
  return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image,
                          LPARAM param) {
  LVITEM it{};
  it.mask = mask;
  it.iItem = index;
  it.pszText = const_cast<LPSTR>(text);
  it.state = state;
  it.stateMask = stateMask;
  it.iImage = image;
  it.lParam = param;
  return InsertItem(&it);
}

BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM param) {
  LVITEM it{};
  it.mask = mask;
  it.iItem = index;
  it.iSubItem = subItem;
  it.pszText = const_cast<LPSTR>(text);
  it.iImage = image;
  it.state = state;
  it.stateMask = stateMask;
  it.lParam = param;
  return SetItem(&it);
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // Grow the buffer until the text fits with room to spare.
  for (int cap = 256;; cap *= 4) {
    std::vector<char> buf(static_cast<size_t>(cap), '\0');
    int n = GetItemText(index, subItem, buf.data(), cap);
    if (n < cap - 8 || cap >= (1 << 24)) return CString(buf.data(), n);
  }
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int maxLength) const {
  LVITEM it{};
  it.iSubItem = subItem;
  it.pszText = text;
  it.cchTextMax = maxLength;
  return static_cast<int>(
      SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
  LVITEM it{};
  it.iSubItem = subItem;
  it.pszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEM it{};
  it.state = state;
  it.stateMask = mask;
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = index;
  return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  if (rect == nullptr) return FALSE;
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(
      SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, LPRECT rect) const {
  if (rect == nullptr) return FALSE;
  rect->top = subItem;
  rect->left = code;
  return static_cast<BOOL>(
      SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  int i = HitTest(&info);
  if (flags != nullptr) *flags = info.flags;
  return i;
}
