// The hidden toolbar through which BCMenu reads the buttons and images of toolbar resources.
#pragma once

#include "platform/Platform.h"
#include "platform/afx/ToolBar.h"

class CMenuIconBar : public CToolBar {
 public:
  // The toolbar's buttons and its bitmap; remembers the size of one button image.
  BOOL LoadToolBar(UINT id);

  int m_nButtonWidth = 0;
  int m_nButtonHeight = 0;
};
