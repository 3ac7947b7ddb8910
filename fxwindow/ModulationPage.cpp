#include "fxwindow/ModulationPage.h"

#include "resources/Telqua/TelquaIds.h"

CModulationPage::CModulationPage(FxEngine& engine)
    : CFxDialog(IDD_FX_MODULATION_PAGE, nullptr),
      engine_(engine),
      m_defaults({3086, 3087, 3082, 3083, 3085, 3084}),
      m_fields({3089, 3090, 3092, 3091, 3093, 3097, 3095, 3096, 3044, 3046, 3048, 3050, 3052, 3064,
                3066, 3098, 3099, 3100, 3102, 3103, 3104, 3105, 3106, 3108, 3109, 3110, 3111}),
      m_titles({3112, 3113, 3114, 3115, 3116, 3117}) {}

CModulationPage::~CModulationPage() = default;

void CModulationPage::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  m_defaults.Bind(pDX);
  m_fields.Bind(pDX);
  m_titles.Bind(pDX);
  DDX_Control(pDX, 3081, m_wave);
}

void CModulationPage::ShowEngineValues() {}

void CModulationPage::ApplySkin(const FxSkinPalette& p) {
  m_crBkGradient = p.modulationBack;
  for (CSkinButton& b : m_defaults) FxSetButtonSkin(b, p.skin);
  m_wave.SetNextBkColor(p.skin);
  for (CSkinLabel& l : m_fields) FxSetLabelFore(l, p.skin);
  for (CSkinLabel& l : m_titles) l.SetFillColor(p.skin);
}
