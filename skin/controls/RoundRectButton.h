// A skinned button whose hovered or pressed face is filled with its hover colour inside a black
// outline, square or with round corners, and that draws no separate border.
#pragma once

#include "skin/controls/SkinButton.h"

class CRoundRectButton : public CSkinButton {
 public:
  int SetRoundCorners(BOOL round, BOOL repaint = TRUE);
  BOOL HasRoundCorners() const { return m_bRoundCorners; }

  int PaintBackground(CDC* dc, const RECT& rect) override;
  int PaintBorder(CDC* dc, const RECT& rect) override;

 private:
  BOOL m_bRoundCorners = FALSE;
};
