/*
 * Sets up each tab page as a skinned dialog on the shared page background and gives buttons the
 * main window's look from a MainButtonLook. PageButtonLook fills one with the interface tint, the
 * icon and the tip, keeping the struct's default text colours and no transparency.
 */
#include "pagebase/PageBase.h"

#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"

BOOL CPageBase::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_PAGE_BACK);
  return TRUE;
}

void ApplyMainButtonLook(CSkinButton& button, const MainButtonLook& look) {
  // An icon of 0 leaves the button's icons as they were.
  if (look.icon) button.AssignIcons(static_cast<int>(look.icon));
  button.ShadeStateColor(CSkinButton::kBackHover, 30, TRUE);
  button.SetStateColor(CSkinButton::kTextHover, look.hoverText, TRUE);
  button.SetStateColor(CSkinButton::kTextNormal, look.normalText, TRUE);
  // Every face state takes the same colour, so the face stays the same in each state.
  for (COLORREF& face : button.m_crFace) face = look.face;
  button.m_nFaceMode[0] = 21;
  button.m_nFaceMode[1] = 21;
  button.m_nFaceMode[2] = 22;
  button.m_nTextEffect = 2;
  button.m_bFaceShadow = 1;
  if (look.transparent) {
    button.EnableTransparency(TRUE);
    // No face of its own shows the focus: the focus rectangle does.
    button.SetFlatFocus(TRUE, FALSE);
  }
  // A null tip leaves the button without a balloon tip.
  if (look.tip) button.SetTipText(look.tip, TRUE);
}

MainButtonLook PageButtonLook(UINT icon, const char* tip) {
  MainButtonLook look;
  look.icon = icon;
  look.face = g_crInterfaceTint;
  look.tip = tip;
  return look;
}
