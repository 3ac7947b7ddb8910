/*
 * Keeps item text as UTF-16, where null input gives an empty string. GetString converts it back
 * through Utf16ToGb, and the destructor deletes the owned image list.
 */
#include "skin/windows/MenuItemData.h"

#include "platform/base/CodePage.h"

CMenuItemData::~CMenuItemData() {
  delete m_pImageList;
}

void CMenuItemData::SetWideString(const WCHAR* text) {
  m_szMenuText = text != nullptr ? std::u16string(text) : std::u16string();
}

CString CMenuItemData::GetString() const {
  return CString(Utf16ToGb(m_szMenuText).c_str());
}

void CMenuItemData::SetAnsiString(LPCSTR text) {
  m_szMenuText = text != nullptr ? GbToUtf16(text) : std::u16string();
}
