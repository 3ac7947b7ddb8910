// CHeaderCtrl: the header control ("SysHeader32") seen through the class library.
#pragma once

#include "platform/afx/ImageList.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/ListViewConstants.h"

class PLATFORM_API CHeaderCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rc, CWnd* parent, UINT id) {
    return CWnd::Create(WC_HEADER, "", style, rc, parent, id);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  int InsertItem(int index, HDITEM* item) {
    return static_cast<int>(
        SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(index)));
  }
  BOOL GetItem(int index, HDITEM* item) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, HDITEM* item) {
    return static_cast<BOOL>(
        SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)); }
  HIMAGELIST SetImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
  }
  HIMAGELIST SetImageList(CImageList* list) {
    return SetImageList(list != nullptr ? list->m_hImageList : nullptr);
  }
};
