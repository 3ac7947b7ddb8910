#include "fxwindow/EqualizerPage.h"

#include "resources/Telqua/TelquaIds.h"

CEqualizerPage::CEqualizerPage(FxEngine& engine) : CFxDialog(IDD_FX_EQ_PAGE, nullptr), engine_(engine) {}

CEqualizerPage::~CEqualizerPage() = default;

BOOL CEqualizerPage::OnInitDialog() {
  CFxDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_FX_BACKGROUND);
  return TRUE;
}

void CEqualizerPage::ResetDefaults() {}

void CEqualizerPage::RefreshBandSliders() {}

void CEqualizerPage::ApplySkin(const FxSkinPalette& p) {
  m_crBkGradient = p.eqPageBack;
}
