#include "fxwindow/WahBassPage.h"

#include "resources/Telqua/TelquaIds.h"

CWahBassPage::CWahBassPage(FxEngine& engine)
    : CFxDialog(IDD_FX_WAHBASS_PAGE, nullptr),
      engine_(engine),
      m_defaults({3082, 3083, 3084}),
      m_fields({3140, 3141, 3142, 3143, 3145, 3146, 3148, 3149}),
      m_titles({3004, 3046, 3008}) {}

CWahBassPage::~CWahBassPage() = default;

void CWahBassPage::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  m_defaults.Bind(pDX);
  m_fields.Bind(pDX);
  m_titles.Bind(pDX);
}

void CWahBassPage::ApplySkin(const FxSkinPalette& p) {
  for (CSkinButton& b : m_defaults) FxSetButtonSkin(b, p.skin);
  for (CSkinLabel& l : m_fields) FxSetLabelFore(l, p.skin);
  for (CSkinLabel& l : m_titles) l.SetFillColor(p.skin);
}
