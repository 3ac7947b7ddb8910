#include "voiceadjust/window/EffectCtrlPage.h"

#include "resources/Brevix/BrevixIds.h"

// One handler serves the ten number boxes; it is told which box changed.
// clang-format off
#define ON_PARAM_EDIT(id)                                                         \
  {WM_COMMAND, EN_CHANGE, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
   AFX_THUNK(self->OnParamEdit(static_cast<int>(LOWORD(wParam))); return 0;)},
// clang-format on

BEGIN_MESSAGE_MAP(CEffectCtrlPage, CBrevixDialog)
ON_WM_HSCROLL()
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_VA_COMP_DEFAULTS, OnCompressorDefaults)
ON_BN_CLICKED(IDC_VA_REVERB_DEFAULTS, OnReverbDefaults)
ON_BN_CLICKED(IDC_VA_EQ_SWITCH, OnEqualizerSwitch)
ON_BN_CLICKED(IDC_VA_COMP_SWITCH, OnCompressorSwitch)
ON_BN_CLICKED(IDC_VA_REVERB_SWITCH, OnReverbSwitch)
ON_BN_CLICKED(IDC_VA_CLOSE, OnClosePage)
ON_BN_CLICKED(IDC_VA_EQ_FIRST, OnEqualizerFirst)
ON_BN_CLICKED(IDC_VA_REVERB_FIRST, OnReverbFirst)
ON_PARAM_EDIT(IDC_VA_THRESHOLD_EDIT)
ON_PARAM_EDIT(IDC_VA_RATIO_EDIT)
ON_PARAM_EDIT(IDC_VA_ATTACK_EDIT)
ON_PARAM_EDIT(IDC_VA_RELEASE_EDIT)
ON_PARAM_EDIT(IDC_VA_GAIN_EDIT)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VA_GAIN_SLIDER, OnSliderReleased)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VA_DEPTH_SLIDER, OnSliderReleased)
ON_PARAM_EDIT(IDC_VA_DEPTH_EDIT)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VA_FEEDBACK_SLIDER, OnSliderReleased)
ON_PARAM_EDIT(IDC_VA_FEEDBACK_EDIT)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VA_PREDELAY_SLIDER, OnSliderReleased)
ON_PARAM_EDIT(IDC_VA_PREDELAY_EDIT)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VA_FEEDBACKTIME_SLIDER, OnSliderReleased)
ON_PARAM_EDIT(IDC_VA_FEEDBACKTIME_EDIT)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VA_DECAYTIME_SLIDER, OnSliderReleased)
ON_PARAM_EDIT(IDC_VA_DECAYTIME_EDIT)
ON_BN_CLICKED(IDC_VA_APPLY, OnApply)
END_MESSAGE_MAP()

CEffectCtrlPage::CEffectCtrlPage(VoiceEngine& engine, CWnd* pParent)
    : CBrevixDialog(IDD_EFFECT_CTRL, pParent), m_engine(engine), m_model(engine) {}

CEffectCtrlPage::~CEffectCtrlPage() = default;

void CEffectCtrlPage::DoDataExchange(CDataExchange* pDX) {
  CBrevixDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VA_APPLY, m_btnApply);
  DDX_Control(pDX, IDC_VA_REVERB_FIRST, m_btnReverbFirst);
  DDX_Control(pDX, IDC_VA_EQ_FIRST, m_btnEqFirst);
  DDX_Control(pDX, IDC_VA_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_VA_EQ_SWITCH, m_btnEqSwitch);
  DDX_Control(pDX, IDC_VA_REVERB_SWITCH, m_btnReverbSwitch);
  DDX_Control(pDX, IDC_VA_COMP_SWITCH, m_btnCompSwitch);
  DDX_Control(pDX, IDC_VA_REVERB_DEFAULTS, m_btnReverbDefaults);
  DDX_Control(pDX, IDC_VA_COMP_DEFAULTS, m_btnCompDefaults);
  DDX_Control(pDX, IDC_VA_REVERB_TITLE, m_lblReverbTitle);
  DDX_Control(pDX, IDC_VA_SWITCH_TITLE, m_lblSwitchTitle);
  DDX_Control(pDX, IDC_VA_COMP_TITLE, m_lblCompTitle);
  static const int kLabelIds[kEffectParamCount] = {
      IDC_VA_THRESHOLD_LABEL,    IDC_VA_RATIO_LABEL,    IDC_VA_ATTACK_LABEL,   IDC_VA_RELEASE_LABEL,
      IDC_VA_GAIN_LABEL,         IDC_VA_DEPTH_LABEL,    IDC_VA_FEEDBACK_LABEL, IDC_VA_PREDELAY_LABEL,
      IDC_VA_FEEDBACKTIME_LABEL, IDC_VA_DECAYTIME_LABEL};
  for (int i = 0; i < kEffectParamCount; ++i) {
    DDX_Control(pDX, kLabelIds[i], m_lblParam[i]);
    DDX_Control(pDX, kEffectParams[i].sliderId, m_slider[i]);
  }
  for (int i = 0; i < kEffectParamCount; ++i) DDX_Text(pDX, kEffectParams[i].editId, m_nValue[i]);
}

BOOL CEffectCtrlPage::OnInitDialog() {
  // The class library writes the members' zeros into the boxes first: that is no user typing, and
  // a 0 that a box accepts ("比率", "衰减时长") would become the setting.
  m_bWriting = true;
  CBrevixDialog::OnInitDialog();
  m_bWriting = false;
  AllowDragMove(FALSE);
  LoadBackground(IDB_VA_PANEL_BACK);
  DecorateSwitches();
  DecorateButtons();
  DecorateLabels();
  DecorateSliders();
  ShowSettings();
  ShowOrder();
  UpdateControls();
  return TRUE;
}

void CEffectCtrlPage::ShowSettings() {
  for (int i = 0; i < kEffectParamCount; ++i) {
    m_slider[i].SetPos(m_model.SliderPos(kEffectParams[i]));
    m_nValue[i] = m_model.Setting(kEffectParams[i].param);
  }
}

void CEffectCtrlPage::ShowOrder() {
  const bool reverbFirst = m_engine.reverbFirst() != 0;
  m_btnEqFirst.SetChecked(!reverbFirst);
  m_btnReverbFirst.SetChecked(reverbFirst);
}

void CEffectCtrlPage::UpdateControls() {
  // Setting a box's text raises its change notice, which is not the user typing.
  m_bWriting = true;
  UpdateData(FALSE);
  m_bWriting = false;
}

void CEffectCtrlPage::RefreshFromState() {
  ShowSettings();
  UpdateControls();
}

void CEffectCtrlPage::OnShowWindow(BOOL bShow, UINT nStatus) {
  CBrevixDialog::OnShowWindow(bShow, nStatus);
  ShowSettings();
  ShowOrder();
  UpdateControls();
}

void CEffectCtrlPage::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
  CWnd* bar = reinterpret_cast<CWnd*>(pScrollBar);
  const EffectParamSpec* spec = bar != nullptr ? EffectParamBySlider(bar->GetDlgCtrlID()) : nullptr;
  if (spec != nullptr) {
    const int i = IndexOf(*spec);
    // While the thumb is dragged the reverb keeps its taps; they follow on release or a step.
    m_model.SliderMoved(*spec, m_slider[i].GetPos(), nSBCode != TB_THUMBTRACK);
    m_nValue[i] = m_model.Setting(spec->param);
    UpdateControls();
  }
  Default();
}

void CEffectCtrlPage::OnSliderReleased(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const EffectParamSpec* spec = EffectParamBySlider(static_cast<int>(pNMHDR->idFrom));
  if (spec == nullptr) return;
  const int i = IndexOf(*spec);
  m_model.SliderMoved(*spec, m_slider[i].GetPos(), true);
  m_nValue[i] = m_model.Setting(spec->param);
  UpdateControls();
}

void CEffectCtrlPage::OnParamEdit(int editId) {
  if (m_bWriting) return;
  const EffectParamSpec* spec = EffectParamByEdit(editId);
  if (spec == nullptr) return;
  const int i = IndexOf(*spec);
  // An empty box or a lone minus sign is a number still being typed.
  CString text;
  GetDlgItemText(editId, text);
  if (text.IsEmpty() || text == "-") return;
  int value = 0;
  if (!AfxReadIntegerBox(this, editId, value)) return;  // the class library has told the user
  if (m_model.EditTyped(*spec, value)) {
    m_nValue[i] = value;
    m_slider[i].SetPos(m_model.SliderPos(*spec));
    return;
  }
  // Refused: the box shows the setting in force again.
  m_nValue[i] = m_model.Setting(spec->param);
  UpdateControls();
}

void CEffectCtrlPage::OnEqualizerSwitch() {
  m_engine.SetEqualizerSwitch(m_btnEqSwitch.IsChecked() != FALSE);
}

void CEffectCtrlPage::OnReverbSwitch() {
  m_engine.SetReverbOn(m_btnReverbSwitch.IsChecked() != FALSE);
}

void CEffectCtrlPage::OnCompressorSwitch() {
  m_engine.SetCompressorOn(m_btnCompSwitch.IsChecked() != FALSE);
}

void CEffectCtrlPage::OnEqualizerFirst() {
  m_engine.SetReverbFirst(false);
  ShowOrder();
}

void CEffectCtrlPage::OnReverbFirst() {
  m_engine.SetReverbFirst(true);
  ShowOrder();
}

void CEffectCtrlPage::OnCompressorDefaults() {
  m_model.CompressorDefaults();
  ShowSettings();
  UpdateControls();
}

void CEffectCtrlPage::OnReverbDefaults() {
  m_model.ReverbDefaults();
  ShowSettings();
  UpdateControls();
}

void CEffectCtrlPage::NotifyHost() {
  // The host rebuilds its mix inside the notice, as the program with its own resources.
  AFX_MANAGE_STATE(nullptr);
  m_engine.NotifyHostIfChanged();
}

void CEffectCtrlPage::OnApply() {
  NotifyHost();
}

void CEffectCtrlPage::OnClosePage() {
  NotifyHost();
  m_engine.SetDisplay(0);
}
