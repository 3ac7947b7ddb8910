#include "telqua/window/WahBassPage.h"

#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinSettings.h"

namespace {

const FxDefaultsButton kDefaults[] = {
    {3082, {FxParamGroup::kWah}, 1}, {3083, {FxParamGroup::kBass}, 1}, {3084, {FxParamGroup::kVibrato}, 1}};

}  // namespace

#define ON_DEFAULTS(id) {WM_COMMAND, BN_CLICKED, id, id, nullptr, AFX_THUNK(self->OnDefaults(id); return 0;)},

BEGIN_MESSAGE_MAP(CWahBassPage, CFxParamPage)
ON_DEFAULTS(3082)
ON_DEFAULTS(3083)
ON_DEFAULTS(3084)
END_MESSAGE_MAP()

CWahBassPage::CWahBassPage(FxEngine& engine)
    : CFxParamPage(IDD_FX_WAHBASS_PAGE, engine, WahBassSliders(), IDB_FX_LABEL),
      m_defaults({3082, 3083, 3084}),
      m_fields({3140, 3141, 3142, 3143, 3145, 3146, 3148, 3149}),
      m_titles({3004, 3046, 3008}) {
  SetControls({m_defaults.begin(), m_defaults.end()}, {m_fields.begin(), m_fields.end()},
              {m_titles.begin(), m_titles.end()});
}

CWahBassPage::~CWahBassPage() = default;

void CWahBassPage::DoDataExchange(CDataExchange* pDX) {
  CFxParamPage::DoDataExchange(pDX);
  m_defaults.Bind(pDX);
  m_fields.Bind(pDX);
  m_titles.Bind(pDX);
}

BOOL CWahBassPage::OnInitDialog() {
  CFxParamPage::OnInitDialog();
  return TRUE;
}

void CWahBassPage::OnDefaults(UINT id) {
  for (const FxDefaultsButton& b : kDefaults)
    if (b.id == static_cast<int>(id)) RestoreDefaults(b);
}
