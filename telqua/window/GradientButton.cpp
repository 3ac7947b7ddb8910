/*
 * Builds the button's two palette faces at its window size from the system 3-D colours, then
 * paints one of them as the background to match the mouse state.
 */
#include "telqua/window/GradientButton.h"

#include <cstdlib>

// The default grain source calls std::rand() on each use; SetGrainSource can replace it.
CGradientButton::CGradientButton() : m_grain([] { return std::rand(); }) {}

CGradientButton::~CGradientButton() = default;

void CGradientButton::BuildFaces(int style, int grain, int hoverTint, int faceTint, COLORREF tintColour) {
  // Does nothing before the window exists, because the faces take the window's size.
  if (!::IsWindow(m_hWnd)) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  const SystemFaceColours colours{GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
                                  GetSysColor(COLOR_BTNHIGHLIGHT)};
  BuildGradientFaces(m_face, m_hoverFace, r.right - r.left, r.bottom - r.top,
                     GradientFaceStyle{style, grain, hoverTint, faceTint, tintColour}, colours, m_grain);
}

// Only repaints and always returns 0.
int CGradientButton::EnableTransparency(BOOL repaint) {
  if (repaint && ::IsWindow(m_hWnd)) Invalidate();
  return 0;
}

int CGradientButton::PaintBackground(CDC* dc, const RECT&) {
  if (!m_bHover) {
    m_face.Draw(dc->m_hDC, 0, 0);
  } else if (!m_bPressed) {
    m_hoverFace.Draw(dc->m_hDC, 0, 0);
  } else {
    m_hoverFace.Draw(dc->m_hDC, 1, 1);
  }
  return 0;
}
