/*
 * Runs the equaliser page. DoDataExchange binds every control, including 32 label and slider
 * slots. OnInitDialog measures band slider 0 from the template, styles the controls, loads the
 * presets and lays out the bands of the current mode. Slider notices, mode buttons and the
 * second-pass box go through VoiceEqModel, which drives the engine; the page then only moves the
 * sliders the model reports. The balloon tip on the preset list depends on every message being
 * relayed through PreTranslateMessage.
 */
#include "voiceadjust/window/VoiceEqPage.h"

#include "resources/Brevix/BrevixIds.h"
#include "skin/paint/SkinColor.h"
#include "voiceadjust/window/VoiceColours.h"

namespace {

constexpr int kFrameGradientStyle = 7;
constexpr COLORREF kCheckedText = 0x0000FF;
constexpr COLORREF kTipText = 0x840101;
const char kPresetTip[] = "请通过下拉框选择转换方式 快速转换时无视频显示和无声音";

}  // namespace

BEGIN_MESSAGE_MAP(CVoiceEqPage, CBrevixDialog)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_EQ_SECOND_PASS, OnSecondPass)
ON_BN_CLICKED(IDC_EQ_MODE10, OnMode10)
ON_BN_CLICKED(IDC_EQ_MODE15, OnMode15)
ON_BN_CLICKED(IDC_EQ_MODE25, OnMode25)
ON_BN_CLICKED(IDC_EQ_MODE31, OnMode31)
ON_BN_CLICKED(IDC_EQ_SAVE, OnSavePreset)
ON_BN_CLICKED(IDC_EQ_DELETE, OnDeletePreset)
ON_CBN_SELCHANGE(IDC_EQ_PRESETS, OnSelectPreset)
END_MESSAGE_MAP()

CVoiceEqPage::CVoiceEqPage(VoiceEngine& engine, CWnd* pParent)
    : CBrevixDialog(IDD_VOICE_EQ, pParent), m_engine(engine), m_model(engine) {}

CVoiceEqPage::~CVoiceEqPage() = default;

// Slots 0 and 1 have ids of their own; from slot 2 on, ids run from the base, so slot 5 gives
// IDC_EQ_BAND_LABEL_BASE + 5.
int CVoiceEqPage::LabelId(int slot) {
  return slot == 0 ? IDC_EQ_BAND_LABEL0 : slot == 1 ? IDC_EQ_BAND_LABEL1 : IDC_EQ_BAND_LABEL_BASE + slot;
}

void CVoiceEqPage::DoDataExchange(CDataExchange* pDX) {
  CBrevixDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EQ_FRAME, m_lblFrame);
  DDX_Control(pDX, IDC_EQ_PREGAIN_LABEL, m_lblPreGain);
  static const int kScaleIds[6] = {IDC_EQ_SCALE_HIGH1, IDC_EQ_SCALE_MID1, IDC_EQ_SCALE_LOW1,
                                   IDC_EQ_SCALE_HIGH2, IDC_EQ_SCALE_MID2, IDC_EQ_SCALE_LOW2};
  for (int i = 0; i < 6; ++i) DDX_Control(pDX, kScaleIds[i], m_lblScale[i]);
  DDX_Control(pDX, IDC_EQ_PREGAIN, m_preGain);
  DDX_Control(pDX, IDC_EQ_PRESETS, m_presetList);
  DDX_Control(pDX, IDC_EQ_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_EQ_SAVE, m_btnSave);
  DDX_Control(pDX, IDC_EQ_LINKED, m_btnLinked);
  DDX_Control(pDX, IDC_EQ_SECOND_PASS, m_btnSecondPass);
  DDX_Control(pDX, IDC_EQ_MODE31, m_btnMode31);
  DDX_Control(pDX, IDC_EQ_MODE25, m_btnMode25);
  DDX_Control(pDX, IDC_EQ_MODE15, m_btnMode15);
  DDX_Control(pDX, IDC_EQ_MODE10, m_btnMode10);
  // Slider ids are consecutive from IDC_EQ_BAND_SLIDER0, and OnVScroll relies on this to turn a
  // control id back into a slot.
  for (int i = 0; i < kSlots; ++i) {
    DDX_Control(pDX, LabelId(i), m_bandLabel[i]);
    DDX_Control(pDX, IDC_EQ_BAND_SLIDER0 + i, m_bandSlider[i]);
  }
}

BOOL CVoiceEqPage::OnInitDialog() {
  CBrevixDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_VA_PANEL_BACK);
  m_lblFrame.SetFillColor(ColorDarken(kVoicePanelColour, 27));
  m_lblFrame.m_nGradientStyle = kFrameGradientStyle;
  CRect slider;
  m_bandSlider[0].GetWindowRect(&slider);
  // These are measured once, from the template, before any layout moves or resizes slider 0, and
  // every later layout starts from them.
  m_nSliderPitch = slider.Width() + 4;
  m_nSliderHeight = slider.Height();
  DecorateButtons();
  DecoratePreGain();
  DecorateLabels();

  m_presetList.m_nTextEffect = CColorComboBox::kTextDarkCopy;
  m_presetList.m_nGradientStyle = 21;
  m_presetList.m_crSelection = 0xFF69FF;
  // Presets are loaded before FillPresetList, which shows the ones for the current band count.
  m_presets.Load(m_engine.presetPath());
  m_model.ClearMemory();
  FillPresetList();
  LayoutBands();

  m_tip.Create(this);
  m_tip.m_crText = kTipText;
  m_tip.AddTip(&m_presetList, kPresetTip, ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_VA_TIP)));
  return TRUE;
}

void CVoiceEqPage::DecorateButtons() {
  const struct {
    CSkinButton* button;
    int iconIn, iconOut;
    LPCSTR tip;
    bool check;
  } buttons[] = {
      {&m_btnSave, IDI_VA_SAVE, 0, "保存", false},
      {&m_btnDelete, IDI_VA_DELETE, 0, "删除", false},
      {&m_btnSecondPass, IDI_VA_SWITCH_ON, IDI_VA_SWITCH_OFF, "10", true},
      {&m_btnLinked, IDI_VA_SWITCH_ON, IDI_VA_SWITCH_OFF, "10", true},
      {&m_btnMode10, IDI_VA_MODE_ON, IDI_VA_MODE_OFF, "10", true},
      {&m_btnMode15, IDI_VA_MODE_ON, IDI_VA_MODE_OFF, "15", true},
      {&m_btnMode25, IDI_VA_MODE_ON, IDI_VA_MODE_OFF, "15", true},
      {&m_btnMode31, IDI_VA_MODE_ON, IDI_VA_MODE_OFF, "15", true},
  };
  for (const auto& b : buttons) {
    b.button->AssignIcons(b.iconIn, b.iconOut);
    b.button->SetTipText(b.tip);
    b.button->EnableTransparency();
    b.button->ShadeStateColor(CSkinButton::kBackHover, 30);
    // Save and delete get only icons, a tip and hover shading; the check buttons also get text
    // colours for hover and normal.
    if (!b.check) continue;
    b.button->SetStateColor(CSkinButton::kTextHover, kCheckedText);
    b.button->SetStateColor(CSkinButton::kTextNormal, kVoiceSkinColour);
  }
  // The page starts with both boxes clear and the 10-band mode checked, which matches the model's
  // initial 10 bands.
  m_btnSecondPass.SetChecked(FALSE);
  m_btnLinked.SetChecked(FALSE);
  CheckModeButton(10);
}

void CVoiceEqPage::DecoratePreGain() {
  // The range is 0..24 and each page step moves one position; the selection 6..18 marks the middle
  // half of the range.
  m_preGain.SetRange(0, 24);
  m_preGain.SetPageSize(1);
  m_preGain.SetPos(VoiceEqModel::kFlatPreGainPos);
  m_preGain.SetSelection(6, 18);
  m_preGain.m_bNoChannelLines = 1;
  m_preGain.SetThumbColor(0x18E8E8);
  m_preGain.SetSelectionColor(0xF22017);
  m_preGain.SetChannelColor(0x18E820);
}

void CVoiceEqPage::DecorateLabels() {
  for (int i = 0; i < kSlots - 1; ++i)
    m_bandLabel[i].SetFaceName("楷体").SetTransparentBack(TRUE).SetCharHeight(kBandLabelHeight);
  static const COLORREF kScaleColours[3] = {0x0000FF, 0xFF0000, 0x00FF00};  // +20, 0, -20
  // i % 3 picks the +20, 0 or -20 colour for both rows; for example, i = 4, the second row's 0, is
  // drawn in 0xFF0000.
  for (int i = 0; i < 6; ++i)
    m_lblScale[i].SetFaceName("楷体").SetTransparentBack(TRUE).SetCharHeight(12).SetForeColor(
        kScaleColours[i % 3]);
  m_lblPreGain.SetForeColor(kVoiceSkinColour).SetTransparentBack(TRUE);
}

BOOL CVoiceEqPage::PreTranslateMessage(MSG* pMsg) {
  // The tip sees every message before the dialog handles it, including mouse moves over the preset
  // list.
  m_tip.RelayEvent(pMsg);
  return CBrevixDialog::PreTranslateMessage(pMsg);
}

void CVoiceEqPage::OnPaint() {
  Default();
  // Siblings paint top first, and the band frame lies under the sliders and labels: it paints now,
  // so that they draw over it and take it as the background they show through.
  m_lblFrame.UpdateWindow();
}

void CVoiceEqPage::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  CWnd* bar = reinterpret_cast<CWnd*>(pScrollBar);
  // The slot is the control id's offset from slider 0. The pre-gain slider sends horizontal
  // notices and never arrives here, and the model ignores a slot past the current band count.
  const int slot = bar != nullptr ? bar->GetDlgCtrlID() - IDC_EQ_BAND_SLIDER0 : -1;
  if (slot >= 0 && slot < kSlots) {
    // Every notice counts, tracking and steps alike.
    const auto moves = m_model.MoveBand(slot, m_bandSlider[slot].GetPos(), m_btnLinked.IsChecked() != FALSE);
    // Only neighbours are repositioned here, because the slider the user moved already shows its
    // own position.
    for (const VoiceEqModel::SliderMove& m : moves) m_bandSlider[m.slot].SetPos(m.pos);
  }
  // Default() still passes the message to the default window procedure after the model has acted.
  Default();
}

void CVoiceEqPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  CWnd* bar = reinterpret_cast<CWnd*>(pScrollBar);
  // Only the pre-gain slider's notices reach the model; any other horizontal bar goes to Default()
  // alone.
  if (bar != nullptr && bar->GetDlgCtrlID() == IDC_EQ_PREGAIN) m_model.MovePreGain(m_preGain.GetPos());
  Default();
}

void CVoiceEqPage::OnMode10() {
  SetMode(10);
}
void CVoiceEqPage::OnMode15() {
  SetMode(15);
}
void CVoiceEqPage::OnMode25() {
  SetMode(25);
}
void CVoiceEqPage::OnMode31() {
  SetMode(31);
}

void CVoiceEqPage::SetMode(int bands) {
  m_model.SetMode(bands);
  // The mode resets the equaliser's pre-gain; the slider's value stays in force, as it shows.
  m_model.MovePreGain(m_preGain.GetPos());
  CheckModeButton(bands);
  // The preset list and layout follow the new count. LayoutBands also returns every shown slider
  // to flat and clears the model's memory again.
  FillPresetList();
  LayoutBands();
}

void CVoiceEqPage::CheckModeButton(int bands) {
  // Exactly one box ends up checked for 10, 15, 25 or 31; any other count clears all four.
  m_btnMode10.SetChecked(bands == 10);
  m_btnMode15.SetChecked(bands == 15);
  m_btnMode25.SetChecked(bands == 25);
  m_btnMode31.SetChecked(bands == 31);
}

void CVoiceEqPage::OnSecondPass() {
  m_model.SetSecondPass(m_btnSecondPass.IsChecked() != FALSE);
  Invalidate();
}
