// The record behind one owner-drawn item of a BCMenu: its text, flags, command and icon.
#pragma once

#include <string>

#include "platform/Platform.h"

class CMenuItemData {
 public:
  CMenuItemData() = default;
  ~CMenuItemData();
  CMenuItemData(const CMenuItemData&) = delete;
  CMenuItemData& operator=(const CMenuItemData&) = delete;

  void SetWideString(const WCHAR* text);
  void SetWideString(const std::u16string& text) { m_szMenuText = text; }
  const std::u16string& GetWideString() const { return m_szMenuText; }
  // The text in program text, as the drawing calls take it.
  CString GetString() const;
  void SetAnsiString(LPCSTR text);

  std::u16string m_szMenuText;
  int m_nIconIndex = -1;     // in m_pImageList
  int m_nGlobalOffset = -1;  // in the process-wide image list
  int m_nIconPos = -1;       // what the painting draws from the process-wide list
  UINT m_nFlags = 0;
  UINT_PTR m_nID = 0;  // for a popup item, its sub-menu handle
  int m_nSyncFlag = 0;
  CImageList* m_pImageList = nullptr;  // owned
  void* m_pContext = nullptr;
};
