/*
 * Loads a toolbar resource, then keeps one button image's width and height.
 */
#include "skin/windows/MenuIconBar.h"

BOOL CMenuIconBar::LoadToolBar(UINT id) {
  if (!CToolBar::LoadToolBar(id)) return FALSE;
  m_nButtonWidth = GetImageSize().cx;
  m_nButtonHeight = GetImageSize().cy;
  return TRUE;
}
