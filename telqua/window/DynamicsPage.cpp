/*
 * Builds the dynamics page on the shared parameter-page base. The constructor hands the base the
 * slider table and the id sets of its buttons, fields and titles. DoDataExchange binds those sets
 * and the low-pass switch, and OnInitDialog styles the switch. ShowOwnValues shows the record's
 * flag on the switch. A click copies the engine's whole record, changes that one field and gives
 * it back as an overdrive change.
 */
#include "telqua/window/DynamicsPage.h"

#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinSettings.h"

namespace {

constexpr int kLowPassSwitch = 3069;

// Each defaults button and the group it restores; the ids must match the ON_DEFAULTS entries and
// m_defaults.
const FxDefaultsButton kDefaults[] = {
    {3085, {FxParamGroup::kCompressor}, 1}, {3086, {FxParamGroup::kReverb}, 1},
    {3087, {FxParamGroup::kOverdrive}, 1},  {3088, {FxParamGroup::kDistortion}, 1},
    {3089, {FxParamGroup::kNoiseGate}, 1},
};

}  // namespace

// One handler serves five buttons, so each entry's thunk passes its own id on.
#define ON_DEFAULTS(id) {WM_COMMAND, BN_CLICKED, id, id, nullptr, AFX_THUNK(self->OnDefaults(id); return 0;)},

BEGIN_MESSAGE_MAP(CDynamicsPage, CFxParamPage)
ON_BN_CLICKED(3069, OnLowPassSwitch)
ON_DEFAULTS(3085)
ON_DEFAULTS(3086)
ON_DEFAULTS(3087)
ON_DEFAULTS(3088)
ON_DEFAULTS(3089)
END_MESSAGE_MAP()

CDynamicsPage::CDynamicsPage(FxEngine& engine)
    : CFxParamPage(IDD_FX_DYNAMICS_PAGE, engine, DynamicsSliders(), IDB_FX_BACKGROUND),
      m_defaults({3085, 3086, 3087, 3088, 3089}),
      m_fields({3113, 3114, 3115, 3116, 3118, 3119, 3120, 3121, 3122, 3123, 3125,
                3126, 3128, 3129, 3130, 3131, 3132, 3134, 3135, 3136, 3137, 3138}),
      m_titles({3004, 3006, 3008, 3010, 3012}) {
  SetControls({m_defaults.begin(), m_defaults.end()}, {m_fields.begin(), m_fields.end()},
              {m_titles.begin(), m_titles.end()});
}

CDynamicsPage::~CDynamicsPage() = default;

void CDynamicsPage::DoDataExchange(CDataExchange* pDX) {
  CFxParamPage::DoDataExchange(pDX);
  m_defaults.Bind(pDX);
  m_fields.Bind(pDX);
  m_titles.Bind(pDX);
  DDX_Control(pDX, kLowPassSwitch, m_lowPass);
}

BOOL CDynamicsPage::OnInitDialog() {
  CFxParamPage::OnInitDialog();
  m_lowPass.AssignIcons(IDI_FX_SWITCH_IN, IDI_FX_SWITCH_OUT);
  m_lowPass.ShadeStateColor(CSkinButton::kBackHover, 30);
  m_lowPass.SetTipText("低通滤波有效");
  m_lowPass.EnableTransparency();
  m_lowPass.SetStateColor(CSkinButton::kTextHover, 0x0000FF);
  m_lowPass.SetStateColor(CSkinButton::kTextNormal, g_crSkinColor);
  return TRUE;
}

void CDynamicsPage::ShowOwnValues(const FxSettingsRecord& r) {
  m_lowPass.SetChecked(r.overdriveLowPassOn > 0, TRUE);
}

void CDynamicsPage::OnLowPassSwitch() {
  FxSettingsRecord r = engine_.Values();
  // Only a value of exactly 1 counts as on.
  r.overdriveLowPassOn = m_lowPass.IsChecked() == 1 ? 1 : 0;
  engine_.SetGroup(FxParamGroup::kOverdrive, r);
}

void CDynamicsPage::OnDefaults(UINT id) {
  // An id without a row is ignored.
  for (const FxDefaultsButton& b : kDefaults)
    if (b.id == static_cast<int>(id)) RestoreDefaults(b);
}
