// CTabCtrl: the tab control seen through the class library.
#pragma once

#include "platform/afx/ImageList.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/TabConstants.h"

class PLATFORM_API CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rc, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROL, "", style, rc, parent, id);
  }
  // Returns the list used before; the control does not own either.
  HIMAGELIST SetImageList(CImageList* list) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  }
  HIMAGELIST GetImageListHandle() const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST));
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  BOOL GetItem(int item, TCITEMA* record) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(record)));
  }
  BOOL SetItem(int item, TCITEMA* record) {
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(record)));
  }
  int InsertItem(int item, TCITEMA* record) {
    return static_cast<int>(
        SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(record)));
  }
  int InsertItem(int item, LPCSTR text, int image = -1) {
    TCITEMA record{};
    record.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0u);
    record.pszText = const_cast<LPSTR>(text);
    record.iImage = image;
    return InsertItem(item, &record);
  }
  BOOL DeleteItem(int item) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(item)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  BOOL GetItemRect(int item, LPRECT rect) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
  }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  int SetCurSel(int item) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(item))); }
  int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
  void SetCurFocus(int item) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(item)); }
  int HitTest(TCHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  void AdjustRect(BOOL larger, LPRECT rect) {
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect));
  }
  CSize SetItemSize(CSize size) {
    LRESULT old =
        SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
    return CSize(LOWORD(old), HIWORD(old));
  }
  void SetPadding(CSize size) {
    SendMessage(TCM_SETPADDING, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
  }
  int SetMinTabWidth(int width) { return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, width)); }
  int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
};
