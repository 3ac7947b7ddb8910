// The colouring pass that follows a new skin colour from the skin settings dialog.
#include "telqua/window/FxWindowGlobals.h"
#include "telqua/window/SoundFxDlg.h"
#include "skin/paint/SkinSettings.h"

// Derives the frame, tab, window and page colours from the new skin colour, stores the shared ones
// first, hands the palette to every page and the skin dialog, then repaints.
void CSoundFxDlg::ApplySkinColours() {
  const COLORREF skin = g_crSkinColor;
  const FxSkinPalette p = FxSkinPaletteFor(skin);
  g_crSkinFrameColour = p.frame;
  g_crSkinTabColor = p.selectedTab;

  // Each page gets the same palette, so all of them match the window's background.
  m_crBkGradient = p.windowBack;
  m_modulationPage.ApplySkin(p);
  m_dynamicsPage.ApplySkin(p);
  m_wahBassPage.ApplySkin(p);
  m_aboutDlg.ApplySkin(p);
  m_eqPage.ApplySkin(p);
  m_chainPage.ApplySkin(p);
  if (m_pSkinDlg != nullptr) {
    // The skin dialog's background comes from the palette, but its brush takes the raw skin
    // colour.
    m_pSkinDlg->m_crBkGradient = p.skinDialogBack;
    m_pSkinDlg->ApplySkin(skin);
  }
  ColourOwnControls();

  // The frames are repainted after all the colours are set, so none of them shows a mix of old and
  // new colours.
  m_frame.Repaint();
  if (m_pSkinDlg != nullptr && ::IsWindow(m_pSkinDlg->m_hWnd)) {
    m_pSkinDlg->m_frame.Repaint();
    ::RedrawWindow(m_pSkinDlg->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // Sliders drop their cached backgrounds only after the redraw has been requested.
    m_pSkinDlg->RefreshSliders();
  }
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
