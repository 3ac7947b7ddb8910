#include "fxwindow/DynamicsPage.h"

#include "resources/Telqua/TelquaIds.h"

CDynamicsPage::CDynamicsPage(FxEngine& engine)
    : CFxDialog(IDD_FX_DYNAMICS_PAGE, nullptr),
      engine_(engine),
      m_defaults({3085, 3086, 3087, 3088, 3089}),
      m_fields({3113, 3114, 3115, 3116, 3118, 3119, 3120, 3121, 3122, 3123, 3125,
                3126, 3128, 3129, 3130, 3131, 3132, 3134, 3135, 3136, 3137, 3138}),
      m_titles({3004, 3006, 3008, 3010, 3012}) {}

CDynamicsPage::~CDynamicsPage() = default;

void CDynamicsPage::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  m_defaults.Bind(pDX);
  m_fields.Bind(pDX);
  m_titles.Bind(pDX);
}

void CDynamicsPage::ShowEngineValues() {}

void CDynamicsPage::ApplySkin(const FxSkinPalette& p) {
  for (CSkinButton& b : m_defaults) FxSetButtonSkin(b, p.skin);
  for (CSkinLabel& l : m_fields) FxSetLabelFore(l, p.skin);
  for (CSkinLabel& l : m_titles) l.SetFillColor(p.skin);
}
