/*
 * Tab control whose pages are dialogs held by pointer: AddPage only records a title, dialog and
 * template id, CreatePages then creates the missing dialogs as children and their tabs, and
 * ResizePages lays them out under the tabs. SetActivePage and a click on a tab both hide the shown
 * page and show the new one, tracked in m_nActivePage.
 */
#include "skin/controls/DialogTabCtrl.h"

#include "resources/skin/SkinIds.h"

namespace {

// The icons of the first tabs, in tab order.
const UINT kTabIcons[] = {IDI_SKIN_TAB_1, IDI_SKIN_TAB_2, IDI_SKIN_TAB_3, IDI_SKIN_TAB_4};

}  // namespace

BEGIN_MESSAGE_MAP(CDialogTabCtrl, CTabCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDialogTabCtrl::CDialogTabCtrl() {
  // An icon that fails to load is skipped, so the icons after it move up one index while tab i
  // still asks for image i.
  m_Images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 6, 6);
  for (UINT id : kTabIcons) {
    HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (icon != nullptr) m_Images.Add(icon);
  }
}

int CDialogTabCtrl::AddPage(LPCSTR title, CDialog* dialog, UINT dialogId) {
  if (m_nPageCount >= kMaxPages || dialog == nullptr) return 0;
  m_strTitles[m_nPageCount] = title != nullptr ? title : "";
  m_pDialogs[m_nPageCount] = dialog;
  m_nDialogIds[m_nPageCount] = dialogId;
  ++m_nPageCount;
  return 1;
}

BOOL CDialogTabCtrl::CreatePages() {
  if (GetSafeHwnd() == nullptr) return FALSE;  // pages need the control as their parent
  SetImageList(&m_Images);
  for (int i = 0; i < m_nPageCount; ++i) {
    CDialog* page = m_pDialogs[i];
    if (page->GetSafeHwnd() == nullptr) page->Create(m_nDialogIds[i], this);
    // Tabs already made by an earlier call are kept, so a second call adds only the new pages.
    if (i >= GetItemCount()) InsertItem(i, m_strTitles[i], i);
  }
  // Every call, including a later one, makes the first page active again.
  if (m_nPageCount > 0) {
    m_nActivePage = 0;
    SetCurSel(0);
  }
  return ResizePages();
}

BOOL CDialogTabCtrl::ResizePages() {
  if (m_nPageCount == 0 || GetSafeHwnd() == nullptr) return FALSE;
  CRect client, tab;
  GetClientRect(&client);
  if (!GetItemRect(0, &tab)) return FALSE;
  // Pages start at the first tab's left, one pixel below it: a 300 x 200 client with the first tab
  // at (2, 2, 60, 24) gives 296 x 173 pages at (2, 25).
  int width = client.right - tab.left - 2;
  int height = client.bottom - tab.bottom - 3;
  for (int i = 0; i < m_nPageCount; ++i) {
    HWND page = m_pDialogs[i]->GetSafeHwnd();
    if (page == nullptr) continue;
    bool active = i == m_nActivePage;
    // Only the active page is shown and brought to the top; the others are hidden without changing
    // their order.
    UINT flags = active ? SWP_SHOWWINDOW : SWP_HIDEWINDOW | SWP_NOZORDER;
    ::SetWindowPos(page, HWND_TOP, tab.left, tab.bottom + 1, width, height, flags);
  }
  return TRUE;
}

int CDialogTabCtrl::SetActivePage(int index) {
  if (!IsPage(index)) return -1;
  int previous = m_nActivePage;
  if (index == previous) return previous;
  ShowPage(previous, false);
  m_nActivePage = index;
  ShowPage(index, true);
  SetCurSel(index);
  return previous;
}

void CDialogTabCtrl::ShowPage(int index, bool show) {
  if (!IsPage(index) || m_pDialogs[index]->GetSafeHwnd() == nullptr) return;
  m_pDialogs[index]->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDialogTabCtrl::OnLButtonDown(UINT, CPoint) {
  // Default lets the control select the clicked tab first, so GetCurFocus returns the new one.
  Default();
  int focused = GetCurFocus();
  if (!IsPage(focused) || focused == m_nActivePage) return;
  ShowPage(m_nActivePage, false);
  m_nActivePage = focused;
  ShowPage(focused, true);
}
