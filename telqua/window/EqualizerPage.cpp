/*
 * Dialog page for the graphic equaliser that binds the band sliders, labels, scale texts, mode
 * buttons, pre-gain slider and preset combo, and forwards every change straight to the engine.
 * SetBandMode is the central rebuild: it hides the optional bands, asks EqLayoutFor for places,
 * reads the band table from the engine to label and colour the shown sliders, then fits label size
 * and recolours text against the frame background. Slider moves go through EqMoveBand with
 * m_bandDb, which OnInitDialog, SetBandMode and ResetDefaults zero and ApplyPreset fills. Presets
 * come from the engine's table filtered by band count, and each add or remove is written back to
 * the preset file.
 */
#include "telqua/window/EqualizerPage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/FxMessages.h"
#include "telqua/window/FxWindowGlobals.h"
#include "telqua/window/PresetNameDlg.h"
#include "platform/base/Trace.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/controls/LabelRowFit.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinReadable.h"
#include "skin/paint/SkinSettings.h"

namespace {

constexpr int kBandButtons[4] = {10, 15, 25, 31};
constexpr int kAlwaysLaidOut = 9;  // bands 0 to 8 are part of every layout
const char kPresetTip[] = "请通过下拉框选择转换方式 快速转换时无视频显示和无声音";
// "-20", "0" and "+20" of each row.
constexpr COLORREF kScaleColours[3] = {RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 0)};

// The lightest and the darkest colour of dc inside r, clipped to `bounds`.
std::array<COLORREF, 2> GroundsUnder(HDC dc, const RECT& r, const RECT& bounds) {
  RECT in{};
  // When r does not meet bounds, both results are the pixel at 0,0 of dc.
  if (!IntersectRect(&in, &r, &bounds)) return {GetPixel(dc, 0, 0), GetPixel(dc, 0, 0)};
  COLORREF lightest = GetPixel(dc, in.left, in.top), darkest = lightest;
  // Rec. 709 luma weights scaled by 10000, so brightness comparisons stay in integers.
  auto weight = [](COLORREF c) { return 2126 * GetRValue(c) + 7152 * GetGValue(c) + 722 * GetBValue(c); };
  for (int y = in.top; y < in.bottom; ++y) {
    for (int x = in.left; x < in.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (weight(c) > weight(lightest)) lightest = c;
      if (weight(c) < weight(darkest)) darkest = c;
    }
  }
  return {lightest, darkest};
}

int BandOfSlider(int id) {
  if (id == IDC_EQ_BAND0) return 0;
  // Other ids map back from the frame id, e.g. IDC_EQ_FRAME + 14 gives band 7; any other id gives
  // -1, so scroll messages from unrelated controls are ignored.
  const int offset = id - IDC_EQ_FRAME;  // band i's slider is IDC_EQ_FRAME + 2i, i in 1..31
  if (offset >= 2 && offset <= 62 && offset % 2 == 0) return offset / 2;
  return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEqualizerPage, CFxDialog)
ON_BN_CLICKED(IDC_EQ_BANDS10, OnBands10)
ON_BN_CLICKED(IDC_EQ_BANDS15, OnBands15)
ON_BN_CLICKED(IDC_EQ_BANDS25, OnBands25)
ON_BN_CLICKED(IDC_EQ_BANDS31, OnBands31)
ON_BN_CLICKED(IDC_EQ_SECOND_PASS, OnSecondPass)
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_CBN_SELCHANGE(IDC_EQ_PRESETS, OnSelectPreset)
ON_BN_CLICKED(IDC_EQ_SAVE, OnSavePreset)
ON_BN_CLICKED(IDC_EQ_DELETE, OnDeletePreset)
END_MESSAGE_MAP()

CEqualizerPage::CEqualizerPage(FxEngine& engine) : CFxDialog(IDD_FX_EQ_PAGE, nullptr), engine_(engine) {}

CEqualizerPage::~CEqualizerPage() = default;

void CEqualizerPage::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EQ_FRAME, m_frame);
  // Binds all 32 slider and label slots, including ones never shown, so every id from SliderId and
  // LabelId must exist in the dialog resource.
  for (int b = 0; b < kEqMaxBands; ++b) {
    DDX_Control(pDX, SliderId(b), m_bandSliders[b]);
    DDX_Control(pDX, LabelId(b), m_bandLabels[b]);
  }
  // The six scale labels use consecutive ids from IDC_EQ_SCALE_LOW: the first row's three, then
  // the second row's.
  for (int i = 0; i < 6; ++i) DDX_Control(pDX, IDC_EQ_SCALE_LOW + i, m_scale[i]);
  DDX_Control(pDX, IDC_EQ_BANDS10, m_bands10);
  DDX_Control(pDX, IDC_EQ_BANDS15, m_bands15);
  DDX_Control(pDX, IDC_EQ_BANDS25, m_bands25);
  DDX_Control(pDX, IDC_EQ_BANDS31, m_bands31);
  DDX_Control(pDX, IDC_EQ_SECOND_PASS, m_secondPass);
  DDX_Control(pDX, IDC_EQ_LINKED, m_linked);
  DDX_Control(pDX, IDC_EQ_PRESETS, m_presets);
  DDX_Control(pDX, IDC_EQ_SAVE, m_save);
  DDX_Control(pDX, IDC_EQ_DELETE, m_delete);
  DDX_Control(pDX, IDC_EQ_PREGAIN, m_preGain);
  DDX_Control(pDX, IDC_EQ_PREGAIN_CAPTION, m_preGainCaption);
}

CSkinButton* CEqualizerPage::BandButton(int i) {
  // i must be 0..3, in the same order as kBandButtons.
  CSkinButton* const buttons[4] = {&m_bands10, &m_bands15, &m_bands25, &m_bands31};
  return buttons[i];
}

BOOL CEqualizerPage::OnInitDialog() {
  CFxDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_FX_BACKGROUND);
  m_frame.SetFillColor(SkinDarkenColor(g_crSkinFrameColour, kFxEqBandFrameDarken));
  m_frame.m_nGradientStyle = 7;
  RECT r{};
  m_bandSliders[0].GetWindowRect(&r);
  // The stored width is 4 px wider than band 0's template slider, while the height is taken as is;
  // both are read before any layout moves the slider.
  m_nSliderWidth = r.right - r.left + 4;
  m_nSliderHeight = r.bottom - r.top;
  m_nBandMode = engine_.EqBandCount();
  SetUpButtons();

  m_preGain.SetRange(0, kEqPreGainMax, FALSE);
  m_preGain.SetTicFreq(1);
  // Pre-gain starts at position 12, with the selection marking 6 to 18.
  m_preGain.SetPos(12);
  m_preGain.SetSelection(6, 18);
  m_preGain.SetThumbColor(RGB(232, 232, 24));
  m_preGain.SetSelectionColor(RGB(23, 32, 242));
  m_preGain.SetChannelColor(RGB(32, 232, 24));
  m_preGain.m_bNoChannelLines = 1;

  CheckBandButton(10);
  m_bands10.BuildFaces(7, 30, 60, 20, RGB(5, 155, 196));
  m_bands15.BuildFaces(7, 30, 60, 20, RGB(5, 155, 196));
  SetUpLabels();
  UpdateData(FALSE);
  m_preGainCaption.SetForeColor(g_crSkinColor).SetTransparentBack(TRUE);
  Invalidate();

  engine_.presets().Load(engine_.presetPath());
  m_presets.m_nTextEffect = 1;
  m_presets.m_nGradientStyle = 21;
  m_presets.m_crSelection = RGB(255, 105, 255);
  m_presets.SetNextTextColor(RGB(255, 255, 0)).SetNextBkColor(g_crSkinColor);
  FillPresets(10);
  // m_bandDb is zeroed before the first layout, so linked tuning starts from 0 dB on every band.
  std::fill(std::begin(m_bandDb), std::end(m_bandDb), 0);
  SetBandMode();

  m_tip.Create(this);
  m_hTipIcon = LoadFxIcon(IDI_FX_APP);
  m_tip.AddTip(&m_presets, kPresetTip, m_hTipIcon);
  m_tip.m_crBase = RGB(2, 92, 132);
  m_tip.m_crText = RGB(1, 1, 132);
  return TRUE;
}

void CEqualizerPage::SetUpButtons() {
  struct Look {
    CSkinButton* button;
    int in, out;
    LPCSTR tip;
    bool coloured;
  };
  const Look looks[] = {
      {&m_save, IDI_FX_SAVE, 0, "保存", false},
      {&m_delete, IDI_FX_DELETE, 0, "删除", false},
      {&m_secondPass, IDI_FX_SWITCH_IN, IDI_FX_SWITCH_OUT, "均衡器二级调整", true},
      {&m_linked, IDI_FX_SWITCH_IN, IDI_FX_SWITCH_OUT, "相邻频段联动调整", true},
      {&m_bands10, IDI_FX_BAND_IN, IDI_FX_BAND_OUT, "10", true},
      {&m_bands15, IDI_FX_BAND_IN, IDI_FX_BAND_OUT, "15", true},
      {&m_bands25, IDI_FX_BAND_IN, IDI_FX_BAND_OUT, "25", true},
      {&m_bands31, IDI_FX_BAND_IN, IDI_FX_BAND_OUT, "31", true},
  };
  for (const Look& l : looks) {
    l.button->AssignIcons(l.in, l.out);
    l.button->ShadeStateColor(CSkinButton::kBackHover, 30);
    l.button->SetTipText(l.tip);
    // The two gradient buttons go through CGradientButton's EnableTransparency by the cast; the
    // other buttons use the base version.
    if (l.button == &m_bands10 || l.button == &m_bands15) {
      static_cast<CGradientButton*>(l.button)->EnableTransparency();
    } else {
      l.button->EnableTransparency();
    }
    // Save and delete keep their default text colours.
    if (!l.coloured) continue;
    l.button->SetStateColor(CSkinButton::kTextHover, RGB(255, 0, 0));
    l.button->SetStateColor(CSkinButton::kTextNormal, g_crSkinColor);
  }
  m_secondPass.SetChecked(FALSE);
  m_linked.SetChecked(FALSE);
}

void CEqualizerPage::SetUpLabels() {
  for (CSkinLabel& label : m_bandLabels)
    label.SetFaceName("楷体").SetTransparentBack(TRUE).SetCharHeight(kBandLabelHeight);
  for (int i = 0; i < 6; ++i)
    m_scale[i].SetFaceName("楷体").SetTransparentBack(TRUE).SetForeColor(kScaleColours[i % 3]).SetCharHeight(12);
}

void CEqualizerPage::CheckBandButton(int bands) {
  // Checks only the button whose count equals bands; any other value leaves all four unchecked.
  for (int i = 0; i < 4; ++i) BandButton(i)->SetChecked(kBandButtons[i] == bands, TRUE);
}

void CEqualizerPage::SetBandMode() {
  // Does nothing before the dialog window exists.
  if (!::IsWindow(m_hWnd)) return;
  const int n = m_nBandMode;
  // The second row's scale texts are hidden first and shown again only for two-row layouts.
  for (int i = 3; i < 6; ++i) m_scale[i].ShowWindow(SW_HIDE);
  // Bands from kAlwaysLaidOut up to index 30 are hidden and disabled, and shown again only where
  // the layout and the engine's table cover them.
  for (int b = kAlwaysLaidOut; b < kEqMaxBands - 1; ++b) {
    for (CWnd* c : {static_cast<CWnd*>(&m_bandSliders[b]), static_cast<CWnd*>(&m_bandLabels[b])}) {
      c->EnableWindow(FALSE);
      c->ShowWindow(SW_HIDE);
    }
  }
  const int rate = engine_.eqTableRate();
  // Each mode button is enabled only when EqBandModeAvailable allows its count at the engine's
  // table rate.
  for (int i = 0; i < 4; ++i) BandButton(i)->EnableWindow(EqBandModeAvailable(kBandButtons[i], rate));

  EqLayoutInput in{};
  in.bands = n;
  GetWindowRect(&in.page);
  m_frame.GetWindowRect(&in.frame);
  RECT labelRect{};
  m_bandLabels[0].GetWindowRect(&labelRect);
  in.labelWidth = labelRect.right - labelRect.left;
  in.labelHeight = labelRect.bottom - labelRect.top;
  in.sliderWidth = m_nSliderWidth;
  in.sliderHeight = m_nSliderHeight;
  const EqLayout layout = EqLayoutFor(in);
  // Six scale texts are placed for more than 15 bands, otherwise three.
  for (int i = 0; i < (n > 15 ? 6 : 3); ++i) {
    const EqPlace& p = layout.scale[i];
    m_scale[i].MoveWindow(p.x, p.y, p.width, p.height);
    m_scale[i].ShowWindow(SW_SHOW);
  }

  // Only as many bands as the engine's table of this rate holds.
  EqBand table[IirEqualizer::kMaxBands];
  // The shown count is the least of the engine's table length, the layout's slider count and 31,
  // so a table shorter than the mode leaves the later sliders hidden.
  const int rows = std::min<int>({engine_.EqBands(table, IirEqualizer::kMaxBands),
                                  static_cast<int>(layout.sliders.size()), kEqMaxBands - 1});
  // earlier counts bands already seen per colour group, so each band in a group gets the next
  // shade.
  int earlier[4] = {};
  for (int b = 0; b < rows; ++b) {
    const int group = EqColourGroup(table[b].centreHz);
    const EqBandColours colours = EqBandColoursFor(table[b].centreHz, earlier[group]++);
    CSkinSlider& slider = m_bandSliders[b];
    slider.SetRange(0, kEqSliderMax, FALSE);
    slider.SetTicFreq(10);
    // Every shown slider restarts at position 25, with the selection marking 15 to 35.
    slider.SetPos(25);
    slider.SetSelection(15, 35);
    slider.SetThumbColor(RGB(255, 255, 0));
    slider.SetSelectionColor(colours.selection);
    slider.SetChannelColor(colours.channel);
    CSkinLabel& label = m_bandLabels[b];
    // The raw colour is kept for ColourTextsOnFrame, which derives a readable shade from it.
    m_bandColour[b] = colours.label;
    label.SetWindowText(table[b].label);
    const EqPlace& s = layout.sliders[b];
    const EqPlace& l = layout.labels[b];
    slider.MoveWindow(s.x, s.y, s.width, s.height);
    label.MoveWindow(l.x, l.y, l.width, l.height);
    for (CWnd* c : {static_cast<CWnd*>(&slider), static_cast<CWnd*>(&label)}) {
      c->EnableWindow(TRUE);
      c->ShowWindow(SW_SHOW);
    }
  }
  // Fitting runs after the labels have their texts and places, and colouring runs after fitting,
  // since both read the label windows.
  FitBandLabels(layout, rows);
  ColourTextsOnFrame();
  // Values are zeroed together with the slider reset, so linked tuning in the new mode measures
  // from 0.
  std::fill(std::begin(m_bandDb), std::end(m_bandDb), 0);
  UpdateData(FALSE);
  if (g_hFxWindow != nullptr) ::SendMessageA(g_hFxWindow, WM_FX_SKINCMD, SKINCMD_EQ_LAYOUT, 1);
  Invalidate();
}

// Closely set bands (31 in two rows) get smaller labels, so that "1.25K" and "1.6K" stay apart.
void CEqualizerPage::FitBandLabels(const EqLayout& layout, int bands) {
  // Each label goes into row 0 or 1 by its index against the column count, with its x, width and
  // text, so the fit can see labels that would collide within a row.
  std::vector<LabelInRow> row;
  std::vector<CString> texts(static_cast<std::size_t>(bands));
  for (int b = 0; b < bands; ++b) {
    m_bandLabels[b].GetWindowText(texts[static_cast<std::size_t>(b)]);
    const EqPlace& l = layout.labels[static_cast<std::size_t>(b)];
    row.push_back({b < layout.columns ? 0 : 1, l.x, l.width, texts[static_cast<std::size_t>(b)], true});
  }
  // Asks for one character height for all labels, starting from kBandLabelHeight with
  // kLeastBandLabelHeight as the floor.
  const int height =
      FitLabelRowCharHeight(m_bandLabels[0].GetLogFont(), kBandLabelHeight, kLeastBandLabelHeight, row);
  for (CSkinLabel& label : m_bandLabels) {
    // The stored height is compared as -lfHeight because a character height is held negative; only
    // labels that differ are changed.
    if (-label.GetLogFont().lfHeight != height) label.SetCharHeight(height);
  }
}

// Each shown band label and scale text in the shade of its colour that reads on the band frame
// where it stands: the frame's gradient runs from light at its edges to dark in its middle.
void CEqualizerPage::ColourTextsOnFrame() {
  RECT frame{};
  m_frame.GetClientRect(&frame);
  // An empty frame leaves the colours untouched.
  if (frame.right <= 0 || frame.bottom <= 0) return;
  CClientDC screen(this);
  HDC dc = CreateCompatibleDC(screen.m_hDC);
  // The frame's background is painted into an off-screen bitmap of its client size, so sampling
  // does not depend on what is currently on screen.
  HBITMAP canvas = CreateCompatibleBitmap(screen.m_hDC, frame.right, frame.bottom);
  HGDIOBJ old = SelectObject(dc, canvas);
  m_frame.PaintBackgroundInto(dc);
  auto colour = [&](CSkinLabel& label, COLORREF hue) {
    // Hidden labels keep their colour.
    if (!(label.GetStyle() & WS_VISIBLE)) return;
    RECT r{};
    label.GetWindowRect(&r);
    m_frame.ScreenToClient(&r);
    // The rows of its text: in the middle of a label that centres it, else at the top.
    const int rows = -label.GetLogFont().lfHeight + 2;
    if (label.GetStyle() & SS_CENTERIMAGE) r.top = (r.top + r.bottom - rows) / 2;
    r.bottom = std::min<LONG>(r.bottom, r.top + rows);
    // The readable shade of hue is chosen against the lightest and darkest pixels found under the
    // text.
    label.SetForeColor(SkinReadableOn(hue, GroundsUnder(dc, r, frame)));
  };
  for (int b = 0; b < kEqMaxBands - 1; ++b) colour(m_bandLabels[b], m_bandColour[b]);
  for (int i = 0; i < 6; ++i) colour(m_scale[i], kScaleColours[i % 3]);
  // The old bitmap is selected back before the canvas and DC are deleted.
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
}

void CEqualizerPage::SwitchBands(int bands) {
  m_nBandMode = bands;
  // The engine learns the count before FillPresets and SetBandMode, since SetBandMode reads the
  // engine's rate and band table.
  engine_.SetEqBands(bands);
  CheckBandButton(bands);
  FillPresets(bands);
  SetBandMode();
}

void CEqualizerPage::OnBands10() {
  SwitchBands(10);
}
void CEqualizerPage::OnBands15() {
  SwitchBands(15);
}
void CEqualizerPage::OnBands25() {
  SwitchBands(25);
}
void CEqualizerPage::OnBands31() {
  SwitchBands(31);
}

void CEqualizerPage::OnSecondPass() {
  engine_.SetEqSecondPass(m_secondPass.IsChecked() == 1);
  Invalidate();
}

void CEqualizerPage::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // A null pScrollBar (the window's own scroll bar) and ids that are not band sliders are ignored.
  const int band = pScrollBar != nullptr ? BandOfSlider(pScrollBar->GetDlgCtrlID()) : -1;
  if (band >= 0) {
    // The moved band goes to the engine first, then each linked neighbour gets the unrounded gain
    // while its slider gets a whole position.
    const float gain = EqGainForPosition(m_bandSliders[band].GetPos());
    engine_.SetEqGain(band, gain);
    for (const EqLinkedMove& m : EqMoveBand(m_bandDb, band, gain, m_nBandMode, m_linked.IsChecked() == 1)) {
      engine_.SetEqGain(m.band, m.gain);
      m_bandSliders[m.band].SetPos(m.position);
    }
  }
  // Default lets the dialog's normal scroll handling run after the engine update.
  Default();
}

void CEqualizerPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // Only the pre-gain slider reaches the engine; other horizontal scrolls fall through to Default.
  if (pScrollBar != nullptr && pScrollBar->GetDlgCtrlID() == IDC_EQ_PREGAIN)
    engine_.SetEqPreGainPosition(m_preGain.GetPos());
  Default();
}

void CEqualizerPage::ResetDefaults() {
  if (!::IsWindow(m_hWnd)) return;
  m_secondPass.SetChecked(FALSE);
  m_linked.SetChecked(FALSE);
  // Mode goes back to 10 and every slider, shown or not, goes back to position 25.
  CheckBandButton(10);
  m_preGain.SetPos(12);
  std::fill(std::begin(m_bandDb), std::end(m_bandDb), 0);
  m_nBandMode = 10;
  engine_.SetEqBands(10);
  m_presets.SetCurSel(0);
  for (CSkinSlider& s : m_bandSliders) s.SetPos(25);
}

void CEqualizerPage::ShowEngineSettings() {
  if (!::IsWindow(m_hWnd)) return;
  const FxSettingsRecord r = engine_.Values();
  m_nBandMode = engine_.EqBandCount();
  // SetBandMode runs before the gains are set because it resets every shown slider to 25.
  SetBandMode();
  CheckBandButton(m_nBandMode);
  FillPresets(m_nBandMode);
  // Only the active bands take the settings' gains, capped at index 30.
  for (int b = 0; b < m_nBandMode && b < kEqMaxBands - 1; ++b)
    m_bandSliders[b].SetPos(EqPositionForGain(r.eqPreset.gainDb[b]));
  m_preGain.SetPos(r.eqPreGainPos);
  m_secondPass.SetChecked(r.eqSecondPass != 0);
}

void CEqualizerPage::RefreshBandSliders() {
  // Runs on indices 0..30, dropping each slider's background and setting the range back to
  // 0..kEqSliderMax.
  for (int b = 0; b < kEqMaxBands - 1; ++b) {
    m_bandSliders[b].DropBackground();
    m_bandSliders[b].SetRange(0, kEqSliderMax, FALSE);
  }
}

BOOL CEqualizerPage::PreTranslateMessage(MSG* msg) {
  m_tip.RelayEvent(msg);
  return CFxDialog::PreTranslateMessage(msg);
}

void CEqualizerPage::FillPresets(int bands) {
  m_presets.ResetContent();
  m_presets.ClearItems();
  const EqPresetTable& store = engine_.presets();
  // Combo item i maps to the i-th index of ForBands(bands), which PresetOfItem relies on, so the
  // list must be refilled whenever m_nBandMode changes.
  for (int index : store.ForBands(bands)) m_presets.AddItem(store.at(index).name);
  m_presets.SetCurSel(0);
}

int CEqualizerPage::PresetOfItem(int item) const {
  const std::vector<int> listed = engine_.presets().ForBands(m_nBandMode);
  // An item outside the filtered list gives -1.
  return item >= 0 && item < static_cast<int>(listed.size()) ? listed[static_cast<size_t>(item)] : -1;
}

void CEqualizerPage::ApplyPreset(int index) {
  // An invalid index changes nothing.
  if (index < 0 || index >= engine_.presets().count()) return;
  // Gains read from the file are kept within the sliders' range.
  const EqPresetRecord preset = SanitizedPreset(engine_.presets().at(index));
  // At most 31 bands are applied; each whole-dB gain goes to the engine, to m_bandDb and to its
  // slider.
  const int bands = std::min(preset.bandCount, kEqMaxBands - 1);
  for (int b = 0; b < bands; ++b) {
    const int gain = preset.gainDb[b];
    engine_.SetEqGain(b, static_cast<float>(gain));
    m_bandDb[b] = gain;
    m_bandSliders[b].SetPos(EqPositionForGain(gain));
  }
  Invalidate();
}

void CEqualizerPage::OnSelectPreset() {
  int index = PresetOfItem(m_presets.GetCurSel());
  // An unmapped selection falls back to the first listed preset.
  if (index < 0) {
    m_presets.SetCurSel(0);
    index = PresetOfItem(0);
  }
  ApplyPreset(index);
}

void CEqualizerPage::SavePresetFile() {
  if (!engine_.presets().Save(engine_.presetPath()))
    ORV_TRACE_WARN("telqua", "the preset file %s cannot be written", engine_.presetPath().c_str());
}

void CEqualizerPage::OnSavePreset() {
  CPresetNameDlg dialog(engine_.presets(), nullptr);
  dialog.m_bConfirmed = 0;
  dialog.DoModal();
  // Only a name the dialog confirmed goes on to be saved.
  if (dialog.m_bConfirmed != 1) return;
  EqPresetRecord record{};
  std::memcpy(record.name, dialog.m_szAccepted, sizeof(record.name));
  // The name is cut to the record's buffer and always terminated.
  record.name[sizeof(record.name) - 1] = 0;
  record.bandCount = m_nBandMode;
  // All 31 sliders are read, hidden ones included, with each gain truncated to whole dB.
  for (int b = 0; b < 31; ++b) record.gainDb[b] = static_cast<int>(EqGainForPosition(m_bandSliders[b].GetPos()));
  // Any result other than kAdded shows the message and saves nothing.
  if (engine_.presets().Add(record) != EqPresetTable::AddResult::kAdded) {
    AfxMessageBox("音效模式已满，无法再保存新的音效模式");
    return;
  }
  // The combo gets the new item and selects it without a refill; then the file is written.
  m_presets.AddItem(record.name);
  m_presets.SetCurSel(m_presets.GetCount() - 1);
  SavePresetFile();
}

void CEqualizerPage::OnDeletePreset() {
  const int index = PresetOfItem(m_presets.GetCurSel());
  if (index < 0) return;
  const EqPresetRecord& preset = engine_.presets().at(index);
  // Built-in presets cannot be deleted.
  if (preset.builtIn == 1) {
    MessageBoxA(m_hWnd, "内置音效，无法删除", "音效删除", MB_OK);
    return;
  }
  char question[128];
  // snprintf cuts the question to fit 128 bytes.
  std::snprintf(question, sizeof question, "确认删除音效%s 吗", preset.name);
  if (MessageBoxA(m_hWnd, question, "音效删除", MB_YESNO) != IDYES) {
    // Declining only repaints the page.
    Invalidate();
    return;
  }
  engine_.presets().Remove(index);
  FillPresets(m_nBandMode);
  SavePresetFile();
  // After removal, the list is refilled and the file saved, then the first listed preset is
  // applied.
  ApplyPreset(PresetOfItem(0));
}

void CEqualizerPage::ApplySkin(const FxSkinPalette& p) {
  m_crBkGradient = p.eqPageBack;
  m_frame.SetFillColor(p.eqBandFrame);
  for (CSkinButton* b : {&m_secondPass, &m_linked, BandButton(0), BandButton(1), BandButton(2), BandButton(3)})
    b->SetStateColor(CSkinButton::kTextNormal, p.skin);
  m_preGainCaption.SetForeColor(p.skin).SetTransparentBack(TRUE);
  RefreshBandSliders();
  // Text colours are recomputed against the new frame colour only once the window exists.
  if (::IsWindow(m_hWnd)) ColourTextsOnFrame();
}
