/*
 * Wires the modulation page. The message map routes its six default buttons, two slider-release
 * notifications and the wave box, while ordinary slider moves go through the base page's table.
 * The wave box writes the modulation shape straight into the engine. A default button looks up its
 * group in kDefaults and has the base restore it.
 */
#include "telqua/window/ModulationPage.h"

#include <iterator>

#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinSettings.h"

namespace {

constexpr int kEchoDelaySlider = 3068;
constexpr int kWaveBox = 3081;

// Gives each button id the one group it restores; a groupCount of 1 leaves the second group slot
// unused.
const FxDefaultsButton kDefaults[] = {
    {3084, {FxParamGroup::kEcho}, 1},   {3085, {FxParamGroup::kPitch}, 1},
    {3082, {FxParamGroup::kFlanger}, 1}, {3083, {FxParamGroup::kChorus}, 1},
    {3086, {FxParamGroup::kPhaser}, 1}, {3087, {FxParamGroup::kModulation}, 1},
};

}  // namespace

// Passes the clicked id on, so one handler serves all six buttons.
#define ON_DEFAULTS(id) {WM_COMMAND, BN_CLICKED, id, id, nullptr, AFX_THUNK(self->OnDefaults(id); return 0;)},

BEGIN_MESSAGE_MAP(CModulationPage, CFxParamPage)
ON_NOTIFY(NM_RELEASEDCAPTURE, 3068, OnEchoDelayReleased)
ON_NOTIFY(NM_RELEASEDCAPTURE, 3010, OnPitchFrequencyReleased)
ON_CBN_SELCHANGE(3081, OnAmWaveChanged)
ON_DEFAULTS(3082)
ON_DEFAULTS(3083)
ON_DEFAULTS(3084)
ON_DEFAULTS(3085)
ON_DEFAULTS(3086)
ON_DEFAULTS(3087)
END_MESSAGE_MAP()

CModulationPage::CModulationPage(FxEngine& engine)
    : CFxParamPage(IDD_FX_MODULATION_PAGE, engine, ModulationSliders(), IDB_FX_BACKGROUND),
      m_defaults({3086, 3087, 3082, 3083, 3085, 3084}),
      m_fields({3089, 3090, 3092, 3091, 3093, 3097, 3095, 3096, 3044, 3046, 3048, 3050, 3052, 3064,
                3066, 3098, 3099, 3100, 3102, 3103, 3104, 3105, 3106, 3108, 3109, 3110, 3111}),
      m_titles({3112, 3113, 3114, 3115, 3116, 3117}) {
  // Gives the base spans over the member sets; the sets are members, so they last as long as the
  // page.
  SetControls({m_defaults.begin(), m_defaults.end()}, {m_fields.begin(), m_fields.end()},
              {m_titles.begin(), m_titles.end()});
}

CModulationPage::~CModulationPage() = default;

void CModulationPage::DoDataExchange(CDataExchange* pDX) {
  CFxParamPage::DoDataExchange(pDX);
  m_defaults.Bind(pDX);
  m_fields.Bind(pDX);
  m_titles.Bind(pDX);
  DDX_Control(pDX, kWaveBox, m_wave);
}

BOOL CModulationPage::OnInitDialog() {
  CFxParamPage::OnInitDialog();
  m_wave.m_nTextEffect = 1;
  m_wave.m_nGradientStyle = 21;
  m_wave.m_crSelection = 0xFF69FF;
  m_wave.SetNextTextColor(0x00FFFF).SetNextBkColor(g_crSkinColor);
  m_wave.ResetContent();
  m_wave.ClearItems();
  // Item 0 and item 1 are the two shapes; ShowOwnValues and OnAmWaveChanged map modShape 0 to item
  // 0 and any other value to item 1.
  m_wave.AddItem("正旋波调制");
  m_wave.AddItem("三角波调制");
  return TRUE;
}

void CModulationPage::ShowOwnValues(const FxSettingsRecord& r) {
  m_wave.SetCurSel(r.modShape == 0 ? 0 : 1);
}

void CModulationPage::OnEchoDelayReleased(NMHDR*, LRESULT* pResult) {
  // The echo delay's row applies only on release, so the delay reaches the engine here; if the id
  // is not in the table, nothing happens.
  if (const FxSliderRow* row = table_.Find(kEchoDelaySlider)) Apply(*row);
  *pResult = 0;
}

// Only answers the notification, because the pitch frequency row applies as the slider moves.
void CModulationPage::OnPitchFrequencyReleased(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
}

void CModulationPage::OnAmWaveChanged() {
  // Reads the whole record, changes only the shape and writes back the modulation group, so the
  // other modulation values stay as they were.
  FxSettingsRecord r = engine_.Values();
  r.modShape = m_wave.GetCurSel() == 0 ? 0 : 1;
  engine_.SetGroup(FxParamGroup::kModulation, r);
}

void CModulationPage::OnDefaults(UINT id) {
  for (const FxDefaultsButton& b : kDefaults)
    if (b.id == static_cast<int>(id)) RestoreDefaults(b);
  // Repaints after any click; an id not found in kDefaults restores nothing.
  Invalidate();
}

void CModulationPage::ApplySkin(const FxSkinPalette& p) {
  CFxParamPage::ApplySkin(p);
  // Set after the base call, so the page background ends up as the modulation colour.
  m_crBkGradient = p.modulationBack;
  m_wave.SetNextBkColor(p.skin);
}
