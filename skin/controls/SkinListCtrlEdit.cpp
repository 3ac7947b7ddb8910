// Mouse buttons, check boxes, in-place editing and its keys of the skinned list.
#include "skin/controls/SkinListCtrl.h"

// Each button handler passes its own message to OnMouseButton, which uses it to tell left clicks
// from others and forwards it with WM_LIST_CHECKED.
LRESULT CSkinListCtrl::OnLButton(WPARAM w, LPARAM l) {
  return OnMouseButton(WM_LBUTTONDOWN, w, l);
}
LRESULT CSkinListCtrl::OnLButtonDbl(WPARAM w, LPARAM l) {
  return OnMouseButton(WM_LBUTTONDBLCLK, w, l);
}
LRESULT CSkinListCtrl::OnMButton(WPARAM w, LPARAM l) {
  return OnMouseButton(WM_MBUTTONDOWN, w, l);
}
LRESULT CSkinListCtrl::OnMButtonDbl(WPARAM w, LPARAM l) {
  return OnMouseButton(WM_MBUTTONDBLCLK, w, l);
}
LRESULT CSkinListCtrl::OnRButton(WPARAM w, LPARAM l) {
  return OnMouseButton(WM_RBUTTONDOWN, w, l);
}
LRESULT CSkinListCtrl::OnRButtonDbl(WPARAM w, LPARAM l) {
  return OnMouseButton(WM_RBUTTONDBLCLK, w, l);
}

// The painted bar's thumb shows where the wheel took the rows.
LRESULT CSkinListCtrl::OnMouseWheelTurn(WPARAM, LPARAM) {
  // The list scrolls first in Default, and the painted thumb is then moved to the new position, if
  // the bar has a window.
  const LRESULT r = Default();
  if (m_vBar.m_hWnd != nullptr) m_vBar.SyncThumb();
  return r;
}

// Reads the hit cell, check state and focus before Default runs, because the default handling
// selects the row and toggles its check box. An edit opens only on a left click on a row that was
// already selected and focused, when no check changed and no edit was open. For example, the first
// click on a new row only selects it, and a second click opens the clicked cell.
LRESULT CSkinListCtrl::OnMouseButton(UINT msg, WPARAM, LPARAM lParam) {
  LVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  SubItemHitTest(&hit);
  int item = hit.iItem, subItem = hit.iSubItem;
  BOOL wasChecked = ValidItem(item) ? GetCheck(item) : FALSE;
  BOOL hadEdit = IsEditing();
  // Any open edit is applied before the click can move the selection.
  EndEdit(TRUE);
  bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
  bool current = left && ValidItem(item) &&
                 GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED);
  LRESULT r = Default();
  BOOL isChecked = ValidItem(item) ? GetCheck(item) : FALSE;
  BOOL checkChanged = OnCheckChanged(item, wasChecked, isChecked, msg);
  if (left && m_bEditing && !checkChanged && !hadEdit && current) BeginEdit(item, subItem);
  return r;
}

BOOL CSkinListCtrl::OnCheckChanged(int item, BOOL wasChecked, BOOL isChecked, UINT msg) {
  // Returns TRUE when it handled a change, which keeps OnMouseButton from opening an edit. An
  // invalid row, kNoChecks or an unchanged state returns FALSE.
  if (!ValidItem(item) || m_nCheckMode == kNoChecks || wasChecked == isChecked) return FALSE;
  if (m_nCheckMode == kFixedChecks) {
    SetCheck(item, wasChecked);
    return TRUE;
  }
  // Only checking is forced to be unique here; unchecking the checked row in kOneChecked leaves no
  // row checked.
  if (m_nCheckMode == kOneChecked && isChecked) {
    for (int i = 0; i < GetItemCount(); ++i)
      if (i != item && GetCheck(i)) SetCheck(i, FALSE);
    SetCheck(item, TRUE);
  }
  // The changed row becomes the only selected and focused row before the parent hears
  // WM_LIST_CHECKED with the row in wParam and the mouse message in lParam.
  SetItemState(-1, 0, LVIS_SELECTED);
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendToParent(WM_LIST_CHECKED, static_cast<WPARAM>(item), static_cast<LPARAM>(msg));
  return TRUE;
}

void CSkinListCtrl::EnableEditing(BOOL enable) {
  // Disabling applies any open edit first, so its text is not lost.
  if (!enable) EndEdit(TRUE);
  m_bEditing = enable ? TRUE : FALSE;
}

BOOL CSkinListCtrl::IsEditing() const {
  return m_bEditing && ValidItem(m_nEditItem) && ValidColumn(m_nEditSubItem);
}

void CSkinListCtrl::EnsureEditWindow(DWORD align) {
  // Alignment is a creation style of an edit window, so a new alignment means destroying and
  // recreating the window. The 1x1 rectangle is only a placeholder until BeginEdit moves the box
  // over the cell.
  if (m_pEdit->m_hWnd != nullptr && align == m_dwEditAlign) return;
  if (m_pEdit->m_hWnd != nullptr) m_pEdit->DestroyWindow();
  m_dwEditAlign = align;
  RECT one{0, 0, 1, 1};
  m_pEdit->Create(align | WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL, one, this, 0);
}

BOOL CSkinListCtrl::BeginEdit(int item, int subItem) {
  if (!m_bEditing || !ValidItem(item) || !ValidColumn(subItem)) return FALSE;
  if (item == m_nEditItem && subItem == m_nEditSubItem) return TRUE;
  EndEdit(TRUE);
  m_nEditItem = item;
  m_nEditSubItem = subItem;
  SetItemState(-1, 0, LVIS_SELECTED);
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  HDITEM hi{};
  hi.mask = HDI_FORMAT;
  ::SendMessageA(GetHeaderHwnd(), HDM_GETITEM, static_cast<WPARAM>(subItem), reinterpret_cast<LPARAM>(&hi));
  int just = hi.fmt & HDF_JUSTIFYMASK;
  DWORD align = just == HDF_CENTER ? ES_CENTER : just == HDF_RIGHT ? ES_RIGHT : ES_LEFT;
  EnsureEditWindow(align);
  if (m_pEdit->m_hWnd == nullptr) {
    m_nEditItem = m_nEditSubItem = -1;
    return FALSE;
  }
  m_pEdit->SetFont(GetFont(), FALSE);
  CRect rc;
  GetSubItemRect(item, subItem, LVIR_LABEL, &rc);
  // A subitem with an image in the small list has its box moved 16 pixels to the right, so the
  // icon stays visible.
  if (subItem > 0 && GetImageList(LVSIL_SMALL) != nullptr && GetItemImage(item, subItem) >= 0) rc.left += 16;
  m_pEdit->MoveWindow(&rc, TRUE);
  m_pEdit->SetWindowText(GetItemText(item, subItem));
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetSel(0, -1);
  m_pEdit->SetFocus();
  return TRUE;
}

BOOL CSkinListCtrl::EndEdit(BOOL apply) {
  // Reports FALSE when no edit is open and clears any leftover indices.
  if (m_nEditItem < 0 || m_nEditSubItem < 0 || m_pEdit->m_hWnd == nullptr) {
    m_nEditItem = m_nEditSubItem = -1;
    return FALSE;
  }
  int item = m_nEditItem, subItem = m_nEditSubItem;
  // Closed before anything is sent, so that a parent's handler finds no open edit.
  m_nEditItem = m_nEditSubItem = -1;
  CString text;
  m_pEdit->GetWindowText(text);
  // Focus goes back to the list only if the edit box held it, so a click that moved focus
  // elsewhere keeps it there.
  bool hadFocus = ::GetFocus() == m_pEdit->m_hWnd;
  m_pEdit->ShowWindow(SW_HIDE);
  if (hadFocus) SetFocus();
  // Escape (apply FALSE) or unchanged text writes nothing and sends no notice.
  BOOL changed = apply && ValidItem(item) && text.str() != GetItemText(item, subItem).str();
  if (!changed) return FALSE;
  SetItemText(item, subItem, text);
  ResetSort();
  SendToParent(WM_LIST_EDITED, static_cast<WPARAM>(item), static_cast<LPARAM>(subItem));
  return TRUE;
}

// Enter and Space choose the selected row by keys, as a double click does by mouse: the parent
// hears NM_RETURN. A parent that took it answers nonzero; otherwise Enter goes on to the dialog.
bool CSkinListCtrl::ParentTookChoiceKey() {
  NMHDR nm{};
  nm.hwndFrom = m_hWnd;
  nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.code = NM_RETURN;
  HWND parent = ::GetParent(m_hWnd);
  return parent != nullptr &&
         ::SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0;
}

BOOL CSkinListCtrl::PreTranslateMessage(MSG* msg) {
  // Keys other than key-down presses are not handled here.
  if (msg->message != WM_KEYDOWN) return CListCtrl::PreTranslateMessage(msg);
  if (!IsEditing()) {
    // Enter or Space is offered to the parent only when it is aimed at the list window itself.
    // Space is swallowed in any case.
    const bool choiceKey = msg->wParam == VK_RETURN || msg->wParam == VK_SPACE;
    if (choiceKey && msg->hwnd == m_hWnd && ParentTookChoiceKey()) return TRUE;
    if (msg->wParam == VK_SPACE) return TRUE;  // a space never toggles a check box
    return CListCtrl::PreTranslateMessage(msg);
  }
  // Read before EndEdit sets them to -1. Tab wraps to column 0 after the last column; for example,
  // with 3 columns, Tab from column 2 opens column 0 of the same row.
  int item = m_nEditItem, subItem = m_nEditSubItem;
  switch (msg->wParam) {
    case VK_TAB:
      EndEdit(TRUE);
      BeginEdit(item, subItem + 1 < GetColumnCount() ? subItem + 1 : 0);
      return TRUE;
    case VK_RETURN:
      EndEdit(TRUE);
      return TRUE;
    case VK_ESCAPE:
      EndEdit(FALSE);
      return TRUE;
    case VK_UP:
    case VK_DOWN: {
      int to = msg->wParam == VK_UP ? item - 1 : item + 1;
      // At the first or last row the key falls through to default handling, and the edit stays
      // open.
      if (!ValidItem(to)) break;
      EndEdit(TRUE);
      BeginEdit(to, subItem);
      EnsureVisible(to, FALSE);
      return TRUE;
    }
    default:
      break;
  }
  return CListCtrl::PreTranslateMessage(msg);
}
