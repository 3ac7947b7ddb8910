// The report-view list of every list page: a list view with a painted header and painted scroll
// bars, rows painted as gradient bands, a colour per cell, check boxes in four modes, in-place
// editing from the keyboard, sorting by a column and rows that can be moved and swapped; Enter and
// Space tell the parent NM_RETURN, the keys' way to choose the selected row. Every row carries a
// ListItemRecord, so rows must be inserted through the Insert... calls of this class.
#pragma once

#include <vector>

#include "common/ListMessages.h"
#include "platform/Platform.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/OleDateTime.h"
#include "skin/controls/ListItemRecord.h"
#include "skin/controls/ListScrollBar.h"
#include "skin/controls/ListSortKey.h"
#include "skin/controls/SkinHeaderCtrl.h"

// CheckMode values are stored in m_nCheckMode and acted on when a mouse click changes a row's
// check box: kNoChecks lets the change stand without notifying the parent, kAnyChecked reports
// each change, kOneChecked also unchecks every other row when one is checked, and kFixedChecks
// puts the old state back at once and reports nothing.
class CSkinListCtrl : public CListCtrl {
 public:
  // Check modes.
  enum CheckMode { kNoChecks = 0, kAnyChecked = 1, kOneChecked = 2, kFixedChecks = 3 };

  // Style bits removed from and added to every list.
  static constexpr DWORD kRemovedStyles = LVS_NOSCROLL | LVS_EDITLABELS | LVS_TYPEMASK;
  static constexpr DWORD kForcedStyles = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | LVS_REPORT;
  // LVS_EX_SUBITEMIMAGES lets columns after the first carry images; BeginEdit shifts its edit box
  // past such an image.
  static constexpr DWORD kForcedExStyles = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES;

  CSkinListCtrl();
  ~CSkinListCtrl() override;

  // Creation and layout.
  virtual BOOL CreateList(CWnd* parent, UINT id, const RECT* rect = nullptr, DWORD style = 0);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void CreateScrollBars();
  void RepositionScrollBars();
  void FitToParent();
  DWORD SetExStyle(DWORD exStyle);
  BOOL ModifyListStyleEx(DWORD remove, DWORD add);
  BOOL ModifyListStyle(DWORD remove, DWORD add, UINT flags = 0);
  void ShowGridLines(BOOL show = TRUE);

  // Columns.
  BOOL SetHeadings(LPCSTR headings);
  int InsertColumnEx(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumnEx(int index, const LVCOLUMN* column);
  BOOL DeleteColumnEx(int index);
  void DeleteAllColumns();
  int GetColumnCount() const;
  CString GetColumnHeading(int column) const;
  BOOL SetColumnHeading(int column, LPCSTR heading);
  BOOL SetHeaderImage(int column, int image, BOOL leftSide = TRUE);
  int GetHeaderImage(int column) const;
  BOOL CreateSmallImageList(UINT bitmapId, COLORREF mask);
  BOOL CreateHeaderImageList(UINT bitmapId, COLORREF mask);
  CImageList* SetSmallImageList(CImageList* list);
  CImageList* GetSmallImageList() { return &m_imgSmall; }
  CImageList* SetHeaderImageList(CImageList* list);
  void EnableSortHeader(BOOL enable);
  BOOL IsSortHeaderEnabled() const;
  BOOL HasColumnHeader() const { return (GetStyle() & LVS_NOCOLUMNHEADER) == 0; }

  // Rows.
  int InsertItemEx(int index, LPCSTR text);
  int InsertItemEx(const LVITEM* item);
  int InsertItemEx(int index, LPCSTR text, int image);
  int InsertItemEx(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data);
  // Fills columns 1, 2, ... from the further texts, which end with a null.
  int InsertItemTexts(int index, LPCSTR first, ...);
  BOOL DeleteItemEx(int item, BOOL selectNext = FALSE);
  int DeleteItemsByState(DWORD mask);
  BOOL SetItemTextEx(int item, int subItem, LPCSTR text);
  BOOL SetItemTextChar(int item, int subItem, char ch);
  BOOL SetItemInt(int item, int subItem, int value);
  BOOL SetItemUInt(int item, int subItem, UINT value);
  // A negative precision writes the shortest form ("1.5", "2").
  BOOL SetItemDouble(int item, int subItem, double value, int precision = -1);
  BOOL SetItemDate(int item, int subItem, const COleDateTime& date, DWORD flags = 0);
  BOOL SetItemImage(int item, int subItem, int image);
  int GetItemImage(int item, int subItem) const;
  BOOL SetItemEx(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                 LPARAM data);
  BOOL SetItemEx(LVITEM* item);
  BOOL GetItemEx(LVITEM* item) const;
  BOOL SetItemUserData(int item, LPARAM value);
  LPARAM GetItemUserData(int item) const;
  int MoveItem(int from, int to);
  // Each mover is MoveItem with a computed target row. For example, MoveItemUp(5, 2) asks for row
  // 3, and MoveItemToBottom on a 10-row list asks for row 9.
  int MoveItemUp(int item, int n = 1) { return MoveItem(item, item - n); }
  int MoveItemDown(int item, int n = 1) { return MoveItem(item, item + n); }
  int MoveItemToTop(int item) { return MoveItem(item, 0); }
  int MoveItemToBottom(int item) { return MoveItem(item, GetItemCount() - 1); }
  BOOL SwapItems(int a, int b);
  void SetSortSeparator(LPCSTR text);
  LPCSTR GetSortSeparator() const { return m_pszSeparator; }

  // Colours; -1 as item or subitem addresses every row or column.
  void SetItemTextColor(int item, int subItem, COLORREF colour, BOOL redraw = TRUE);
  // At paint time each cell takes its text and background colour from textColours and bkColours of
  // its row's ListItemRecord, indexed by column. A column past the end of textColours keeps the
  // list's default colours.
  void SetItemBkColor(int item, int subItem, COLORREF colour, BOOL redraw = TRUE);
  COLORREF GetItemTextColor(int item, int subItem) const;
  COLORREF GetItemBkColor(int item, int subItem) const;

  // States and check boxes (masks of ListItemState).
  void SetCheckMode(int mode);
  int GetCheckMode() const { return m_nCheckMode; }
  BOOL SetItemChecked(int item, BOOL checked);
  int CountItemsByState(DWORD mask) const;
  BOOL ItemMatchesState(int item, DWORD mask) const;
  int FindNextItemByState(DWORD mask, int after = -1) const;
  int FindPrevItemByState(DWORD mask, int before = -1) const;
  DWORD GetItemStateMask(int item) const;
  BOOL SetItemStateMask(int item, DWORD mask);
  int ReplaceItemStates(DWORD match, DWORD apply);
  void InvertItemStates(int which);

  // Editing.
  void EnableEditing(BOOL enable);
  BOOL IsEditingEnabled() const { return m_bEditing; }
  // True only while editing is enabled and both m_nEditItem and m_nEditSubItem name an existing
  // row and column.
  BOOL IsEditing() const;
  // The edit object's window is created by the first BeginEdit, so it may have no window before
  // that.
  CEdit* GetEditControl() { return m_pEdit; }
  // Returns FALSE if editing is disabled, the cell is out of range, or the edit window cannot be
  // created. Returns TRUE without reopening if that cell is already being edited.
  BOOL BeginEdit(int item, int subItem);
  // Returns TRUE only when apply is set and the text differs from the cell. In that case it writes
  // the cell, resets the sort state and sends WM_LIST_EDITED with the row and column.
  BOOL EndEdit(BOOL apply);

  // Sorting.
  void SortItems(int column, BOOL ascending);
  // Stays -1 until a column is sorted.
  int GetSortColumn() const { return m_nSortColumn; }
  BOOL IsSortAscending() const { return m_bSortAscending; }
  void ResetSort();

  // Background bitmap (tiled behind the rows instead of the gradient bands).
  BOOL SetBkImage(LPCSTR bitmapName);
  // Builds a CPaintDC, so it belongs inside WM_PAINT handling. It tiles the whole client area
  // offscreen, leaving out the header, and then lets the default painting draw the rows over the
  // tiles.
  void PaintWithBkImage();

  CSkinHeaderCtrl& GetSkinHeader() { return m_header; }
  CListHScrollBar& GetHScrollBar() { return m_hBar; }
  CListVScrollBar& GetVScrollBar() { return m_vBar; }

  // Row painting set by the owner.
  int m_nRowGradientStyle = 0;
  // Nonzero, together with the skin profile's tallListRows, makes row bands 17 pixels high instead
  // of 13.
  int m_bTallRows = 0;
  // Base colour from which each row band's gradient is filled.
  COLORREF m_crRowBase = 0;
  int m_nScrollLayout = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg void OnCustomDraw(NMHDR* nm, LRESULT* result);
  afx_msg void OnColumnClick(NMHDR* nm, LRESULT* result);
  // All six mouse-button handlers route here with their own message, so a down press and a double
  // click of any button share the same check and edit logic.
  afx_msg LRESULT OnMouseButton(UINT msg, WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLButtonDbl(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMButtonDbl(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRButtonDbl(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMouseWheelTurn(WPARAM wParam, LPARAM lParam);
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();

 private:
  // A row's state mask, record pointer, and image and text for each column, as taken by
  // TakeSnapshot and written back by RestoreSnapshot.
  struct RowSnapshot {
    DWORD stateMask = 0;
    ListItemRecord* record = nullptr;
    std::vector<int> images;
    std::vector<CString> texts;
  };

  ListItemRecord* RecordOf(int item) const;
  ListItemRecord* NewRecord(LPARAM user) const;
  void FreeRecord(int item);
  void FreeAllRecords();
  int AttachRecord(int index, LPARAM user);
  // Rejects -1, which a hit test leaves in iItem when no row is under the point.
  BOOL ValidItem(int item) const { return item >= 0 && item < GetItemCount(); }
  BOOL ValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
  void SetCellColour(int item, int subItem, COLORREF colour, bool text, BOOL redraw);
  void EnforceSingleCheck(int keep);
  void ApplyStateMask(int item, DWORD mask);
  BOOL OnCheckChanged(int item, BOOL wasChecked, BOOL isChecked, UINT msg);
  void EnsureEditWindow(DWORD align);
  RowSnapshot TakeSnapshot(int item) const;
  void RestoreSnapshot(int item, const RowSnapshot& row);
  void SortRange(int first, int last);
  struct SortKeys;
  void QuickSortIndices(std::vector<int>& a, int low, int high, const SortKeys& keys) const;
  int CompareItems(int a, int b, const SortKeys& keys) const;
  void PaintRowBands(HDC dc, const RECT& client);
  void PaintBkTiles(HDC dc, const RECT& client, const RECT& paint);
  void SendToParent(UINT msg, WPARAM wParam, LPARAM lParam);
  bool ParentTookChoiceKey();
  static RECT BarRectH(const RECT& list, int caption, int frame, int layout);
  static RECT BarRectV(const RECT& list, int caption, int frame, int layout);

  CSkinHeaderCtrl m_header;
  CListHScrollBar m_hBar;
  CListVScrollBar m_vBar;
  HPALETTE m_hPalette = nullptr;
  // While this is set, the prepaint stage tiles it behind the rows instead of painting gradient
  // bands.
  HBITMAP m_hBkBitmap = nullptr;
  // Width and height are both 0 whenever no bitmap is loaded; PaintBkTiles then draws nothing.
  int m_nBkWidth = 0;
  int m_nBkHeight = 0;
  // EnsureEditWindow and EndEdit use it directly, and every mouse click reaches EndEdit, so it
  // must point to an edit object before the first click or edit call.
  CEdit* m_pEdit = nullptr;
  char* m_pszSeparator = nullptr;
  // Set by EnableEditing. It gates BeginEdit and IsEditing and the click that opens an edit.
  BOOL m_bEditing = FALSE;
  // m_nEditItem and m_nEditSubItem are -1 when no edit is open; EndEdit sets them to -1 before it
  // notifies anyone.
  int m_nEditItem = -1;
  int m_nEditSubItem = -1;
  int m_nCheckMode = kAnyChecked;
  // Alignment style (ES_LEFT, ES_CENTER or ES_RIGHT) the current edit window was created with. A
  // different alignment forces the window to be recreated.
  DWORD m_dwEditAlign = 0;
  CImageList m_imgSmall;
  CImageList m_imgHeader;
  int m_nSortColumn = -1;
  BOOL m_bSortAscending = TRUE;
};
