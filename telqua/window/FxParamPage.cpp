/*
 * Drives a parameter page from a table of slider rows. Each row gives a slider's id, range, ticks
 * and colours, how a settings record is shown as a position, and how a position is written back
 * into an engine group. sliders_ is allocated in the table's order, so row i and slider i belong
 * together. Moving a slider applies its row unless the row applies on release; showing the page or
 * restoring defaults reads every position back from the engine.
 */
#include "telqua/window/FxParamPage.h"

#include "telqua/engine/FxSettingsCheck.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinSettings.h"

BEGIN_MESSAGE_MAP(CFxParamPage, CFxDialog)
ON_WM_SHOWWINDOW()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CFxParamPage::CFxParamPage(UINT templateId, FxEngine& engine, FxSliderTable sliders, UINT background)
    : CFxDialog(templateId, nullptr),
      engine_(engine),
      table_(sliders),
      background_(background),
      sliders_(new CSkinSlider[sliders.count]) {}

CFxParamPage::~CFxParamPage() = default;

void CFxParamPage::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  for (size_t i = 0; i < table_.count; ++i) DDX_Control(pDX, table_.rows[i].id, sliders_[i]);
}

// Linear search by control id; null when no row has it.
CSkinSlider* CFxParamPage::Slider(int id) {
  for (size_t i = 0; i < table_.count; ++i)
    if (table_.rows[i].id == id) return &sliders_[i];
  return nullptr;
}

BOOL CFxParamPage::OnInitDialog() {
  CFxDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(background_);
  for (size_t i = 0; i < table_.count; ++i) {
    const FxSliderRow& row = table_.rows[i];
    CSkinSlider& s = sliders_[i];
    s.SetRange(row.low, row.high, TRUE);
    s.SetTicFreq(row.tick);
    s.SetSelection(row.selectionStart, row.selectionEnd);
    s.SetThumbColor(0x0000FF);
    s.SetSelectionColor(0x00FFFF);
    s.SetChannelColor(row.channel);
    s.m_bNoChannelLines = 1;
  }
  // The spans stay empty until SetControls, so these loops set up nothing unless it ran before the
  // dialog was created.
  for (CSkinButton& b : defaults_) SetUpDefaultButton(b);
  for (CSkinLabel& l : fields_) FxSetLabelFore(l, g_crSkinColor);
  for (CSkinLabel& t : titles_) SetUpTitle(t);
  return TRUE;
}

void CFxParamPage::SetControls(std::span<CSkinButton> defaults, std::span<CSkinLabel> fields,
                               std::span<CSkinLabel> titles) {
  defaults_ = defaults;
  fields_ = fields;
  titles_ = titles;
}

void CFxParamPage::ApplySkin(const FxSkinPalette& p) {
  for (CSkinButton& b : defaults_) FxSetButtonSkin(b, p.skin);
  for (CSkinLabel& l : fields_) FxSetLabelFore(l, p.skin);
  for (CSkinLabel& l : titles_) l.SetFillColor(p.skin);
}

void CFxParamPage::SetUpDefaultButton(CSkinButton& button) {
  button.AssignIcons(IDI_FX_DEFAULTS);
  button.ShadeStateColor(CSkinButton::kBackHover, 30);
  button.SetTipText("恢复系统基本参数");
  button.EnableTransparency();
  button.SetStateColor(CSkinButton::kTextHover, 0x0000FF);
  button.SetStateColor(CSkinButton::kTextNormal, g_crSkinColor);
}

void CFxParamPage::SetUpTitle(CSkinLabel& title) {
  title.LoadBackgroundBitmap(IDB_FX_LABEL);
  title.m_nGradientStyle = 17;
  title.SetFaceName("楷体").SetFillColor(g_crSkinColor).SetForeColor(0x000000).SetCharHeight(12).SetTextHighlight(
      TRUE, 0);
}

void CFxParamPage::ShowEngineValues() {
  if (!::IsWindow(m_hWnd)) return;
  // Positions come from a copy of the engine's values and the current format, so a row's position
  // may depend on rate or channels.
  const FxSettingsRecord r = engine_.Values();
  const FxFormat f = Format();
  for (size_t i = 0; i < table_.count; ++i) sliders_[i].SetPos(table_.rows[i].shown(r, f));
  ShowOwnValues(r);
}

void CFxParamPage::OnShowWindow(BOOL bShow, UINT nStatus) {
  CFxDialog::OnShowWindow(bShow, nStatus);
  ShowEngineValues();
}

// The current record is copied, the row's apply changes it from the slider position, and only the
// row's group is written back.
void CFxParamPage::Apply(const FxSliderRow& row) {
  CSkinSlider* slider = Slider(row.id);
  if (slider == nullptr) return;
  FxSettingsRecord r = engine_.Values();
  row.apply(r, slider->GetPos(), Format());
  engine_.SetGroup(row.group, r);
}

void CFxParamPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  const FxSliderRow* row = pScrollBar != nullptr ? table_.Find(pScrollBar->GetDlgCtrlID()) : nullptr;
  // Default() runs after every scroll, whether or not a row was applied.
  if (row != nullptr && !row->appliesOnRelease) Apply(*row);
  Default();
}

void CFxParamPage::RestoreDefaults(const FxDefaultsButton& button) {
  const FxFormat f = Format();
  // Defaults depend on the current rate and channels. Each of the button's groups gets the same
  // default record, then every slider is refreshed.
  const FxSettingsRecord defaults = DefaultFxSettings(f.rate, f.channels);
  for (int i = 0; i < button.groupCount; ++i) engine_.SetGroup(button.groups[i], defaults);
  ShowEngineValues();
}
