/*
 * Overrides two of CSkinButton's paint hooks. A hovered or pressed face becomes a black-outlined
 * rectangle filled with the hover background colour, with 8-pixel rounded corners when asked;
 * other states use the base painting, and no separate border is drawn.
 */
#include "skin/controls/RoundRectButton.h"

int CRoundRectButton::SetRoundCorners(BOOL round, BOOL repaint) {
  m_bRoundCorners = round;
  if (repaint && m_hWnd != nullptr) Invalidate();
  return 0;
}

int CRoundRectButton::PaintBackground(CDC* dc, const RECT& rect) {
  if (!m_bHover && !m_bPressed) return CSkinButton::PaintBackground(dc, rect);
  COLORREF fill = 0;
  GetStateColor(kBackHover, &fill);
  CBrush brush(fill);
  CPen outline(PS_SOLID, 1, 0x000000);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&outline);
  if (m_bRoundCorners) {
    RoundRect(*dc, rect.left, rect.top, rect.right, rect.bottom, 8, 8);
  } else {
    dc->Rectangle(&rect);
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  return 0;
}

int CRoundRectButton::PaintBorder(CDC*, const RECT&) {
  return 0;
}
