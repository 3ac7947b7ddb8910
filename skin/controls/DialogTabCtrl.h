// A tab control whose pages are child dialogs: each tab has a title and a 32 x 32 icon, and a
// click on a tab shows its page and hides the one shown before.
#pragma once

#include "platform/Platform.h"

class CDialogTabCtrl : public CTabCtrl {
 public:
  static constexpr int kMaxPages = 16;

  CDialogTabCtrl();
  ~CDialogTabCtrl() override = default;

  // Appends a page; 0 when all sixteen places are taken (or there is no dialog), else 1.
  int AddPage(LPCSTR title, CDialog* dialog, UINT dialogId);
  // Creates the page dialogs not created yet and the tabs still missing, then lays them out.
  BOOL CreatePages();
  // Places every page under the tabs; the active page is shown, the others hidden.
  BOOL ResizePages();
  // The previously active page, or -1 for an index that names no page.
  int SetActivePage(int index);
  int GetSelectedTab() const { return GetCurSel(); }
  int GetPageCount() const { return m_nPageCount; }
  int GetActivePage() const { return m_nActivePage; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool IsPage(int index) const { return index >= 0 && index < m_nPageCount; }
  void ShowPage(int index, bool show);

  CString m_strTitles[kMaxPages];
  UINT m_nDialogIds[kMaxPages] = {};
  CDialog* m_pDialogs[kMaxPages] = {};
  int m_nPageCount = 0;
  int m_nActivePage = 0;
  CImageList m_Images;
};
