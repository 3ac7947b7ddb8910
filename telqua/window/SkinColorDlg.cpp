/*
 * Runs the skin settings dialog. Slider drags only preview a colour on the opening swatch;
 * releasing a slider, clicking a swatch or stepping a style changes the shared globals and sends
 * WM_FX_SKINCMD to the owner, which recolours everything. OnShowWindow records the colour the
 * dialog opened with, so the opening swatch can return to it later. Saving writes the four
 * settings to the host's settings file, then hides the dialog.
 */
#include "telqua/window/SkinColorDlg.h"

#include <cstdio>
#include <string>

#include "common/FxMessages.h"
#include "telqua/window/FxWindowGlobals.h"
#include "telqua/window/SkinColorModel.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/Trace.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"

namespace {

// Thumb and selection colours shared by all four sliders; each colour slider's channel is painted
// in its own colour, red, green, blue.
constexpr COLORREF kThumb = 0x00FFFF;
constexpr COLORREF kSelection = 0xFF3737;
constexpr COLORREF kChannels[3] = {0x0000FF, 0x00FF00, 0xFF0000};
// Lowest window alpha the slider offers, so the window never becomes fully see-through.
constexpr int kMinAlpha = 120;

// The number boxes in their channel's colour, each number in the one of black and white that reads
// on it, without a second copy: a white copy over black blurred the small digits.
struct ValueLook {
  COLORREF fill, text;
};
constexpr ValueLook kValueLooks[4] = {{0x0000FF, 0x000000}, {0x00FF00, 0x000000}, {0xFF0000, 0xFFFFFF},
                                      {0xFF00FF, 0x000000}};

// Relies on the swatch ids being consecutive from IDC_SKIN_SWATCH1; any other id gives an index
// outside 0..4.
int SwatchIndex(UINT id) {
  return static_cast<int>(id) - IDC_SKIN_SWATCH1;
}

// The host program's settings file: beside the program that loaded the library.
void WriteSetting(LPCSTR key, int value) {
  // A failed write is only traced; the dialog goes on as if the value were saved.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  const std::string path = ProgramFolderGb() + "/" + kSkinSettingsFile;
  if (!WritePrivateProfileStringA(kSkinSettingsSection, key, text, path.c_str()))
    ORV_TRACE_WARN("telqua", "skin setting %s not written to %s", key, kSkinSettingsFile);
}

}  // namespace

// Each swatch's click calls OnPresetColour with that swatch's id, so one handler serves all five.
#define ON_SWATCH(id) {WM_COMMAND, BN_CLICKED, id, id, nullptr, AFX_THUNK(self->OnPresetColour(id); return 0;)},

BEGIN_MESSAGE_MAP(CSkinColorDlg, CFxDialog)
ON_WM_SHOWWINDOW()
ON_WM_HSCROLL()
ON_SWATCH(IDC_SKIN_SWATCH1)
ON_SWATCH(IDC_SKIN_SWATCH2)
ON_SWATCH(IDC_SKIN_SWATCH3)
ON_SWATCH(IDC_SKIN_SWATCH4)
ON_SWATCH(IDC_SKIN_SWATCH_OPENING)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SKIN_RED, OnColourSliderReleased)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SKIN_GREEN, OnColourSliderReleased)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SKIN_BLUE, OnColourSliderReleased)
ON_BN_CLICKED(IDC_SKIN_NEXT_CAPTION, OnNextCaptionStyle)
ON_WM_CTLCOLOR()
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SKIN_ALPHA, OnAlphaSliderReleased)
ON_BN_CLICKED(IDC_SKIN_NEXT_BORDER, OnNextBorderStyle)
ON_BN_CLICKED(IDC_SKIN_SAVE, OnSave)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CSkinColorDlg::CSkinColorDlg(CWnd* pParent) : CFxDialog(IDD_FX_SKIN, pParent) {}

CSkinColorDlg::~CSkinColorDlg() = default;

void CSkinColorDlg::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SKIN_ALPHA, m_alpha);
  DDX_Control(pDX, IDC_SKIN_ALPHA_VALUE, m_alphaValue);
  DDX_Control(pDX, IDC_SKIN_RED_VALUE, m_redValue);
  DDX_Control(pDX, IDC_SKIN_GREEN_VALUE, m_greenValue);
  DDX_Control(pDX, IDC_SKIN_BLUE_VALUE, m_blueValue);
  DDX_Control(pDX, IDC_SKIN_ALPHA_CAPTION, m_alphaCaption);
  DDX_Control(pDX, IDC_SKIN_RED_CAPTION, m_redCaption);
  DDX_Control(pDX, IDC_SKIN_GREEN_CAPTION, m_greenCaption);
  DDX_Control(pDX, IDC_SKIN_BLUE_CAPTION, m_blueCaption);
  DDX_Control(pDX, IDC_SKIN_SAVE, m_save);
  DDX_Control(pDX, IDC_SKIN_NEXT_BORDER, m_nextBorder);
  DDX_Control(pDX, IDC_SKIN_NEXT_CAPTION, m_nextCaption);
  // Binds swatch i to IDC_SKIN_SWATCH1 + i, the same mapping SwatchIndex reverses.
  for (int i = kSkinSwatchCount - 1; i >= 0; --i) DDX_Control(pDX, IDC_SKIN_SWATCH1 + i, m_swatches[i]);
  DDX_Control(pDX, IDC_SKIN_BLUE, m_blue);
  DDX_Control(pDX, IDC_SKIN_GREEN, m_green);
  DDX_Control(pDX, IDC_SKIN_RED, m_red);
}

BOOL CSkinColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // This brush paints the alpha frame in OnCtlColor; ApplySkin replaces it when the colour
  // changes.
  m_brush.CreateSolidBrush(g_crSkinColor);
  AllowDragMove(FALSE);
  m_nBkGradientStyle = 22;
  m_crBkGradient = SkinLightenColor(g_crSkinColor, 51);
  // The colour sliders start at 20; OnShowWindow moves them to the real channel values before the
  // user sees them.
  for (int channel = 0; channel < 3; ++channel) SetUpSlider(ColourSlider(channel), 0, 255, 20, kChannels[channel]);
  SetUpSlider(m_alpha, kMinAlpha, 255, g_nFxWindowAlpha, 0xFF0000);
  SetUpButton(m_nextCaption, "更换软件界面的窗口头部");
  SetUpButton(m_nextBorder, "更换软件界面的窗口边框");
  m_save.AssignIcons(IDI_FX_SAVE);
  SetUpButton(m_save, "软件界面参数保存并返回");
  // The dialog keeps its own copy of the presets, which OnPresetColour reads.
  for (int i = 0; i < 4; ++i) m_presetColours[i] = kSkinPresetColours[i];
  for (int i = 0; i < kSkinSwatchCount; ++i) {
    CSkinButton& swatch = m_swatches[i];
    swatch.SetTipText("选择颜色效果");
    swatch.ShadeStateColor(CSkinButton::kBackHover, 10);
    swatch.m_nTextEffect = 2;
    swatch.m_nFaceMode[CSkinButton::kFaceFocus] = swatch.m_nFaceMode[CSkinButton::kFaceNormal] = 21;
    swatch.m_nFaceMode[CSkinButton::kFaceHover] = 22;
    // Swatches 0..3 show the presets; the opening swatch starts in the current skin colour.
    const COLORREF face = i < 4 ? m_presetColours[i] : g_crSkinColor;
    for (COLORREF& c : swatch.m_crFace) c = face;
  }
  for (CSkinLabel* caption : {&m_redCaption, &m_greenCaption, &m_blueCaption, &m_alphaCaption})
    caption->SetForeColor(0x000000).SetTextHighlight(TRUE, 0).SetTransparentBack(TRUE);
  CSkinLabel* values[4] = {&m_redValue, &m_greenValue, &m_blueValue, &m_alphaValue};
  for (int i = 0; i < 4; ++i)
    values[i]->SetFaceName("楷体").SetFillColor(kValueLooks[i].fill).SetForeColor(kValueLooks[i].text).SetCharHeight(12);
  // The pending flag tells FxAttachFrame that the frame still has to be attached.
  m_bFrameAttachPending = 1;
  AttachFrameSkin();
  return TRUE;
}

void CSkinColorDlg::SetUpSlider(CSkinSlider& slider, int low, int high, int pos, COLORREF channel) {
  slider.SetRange(low, high, FALSE);
  slider.SetPos(pos);
  slider.SetThumbColor(kThumb);
  slider.SetSelectionColor(kSelection);
  slider.SetChannelColor(channel);
}

void CSkinColorDlg::SetUpButton(CSkinButton& button, LPCSTR tip) {
  button.SetTipText(tip);
  button.ShadeStateColor(CSkinButton::kBackHover, 30);
  for (COLORREF& c : button.m_crFace) c = g_crSkinColor;
  button.m_nFaceMode[CSkinButton::kFaceFocus] = button.m_nFaceMode[CSkinButton::kFaceNormal] = 21;
  button.m_nFaceMode[CSkinButton::kFaceHover] = 22;
  button.m_nTextEffect = 2;
  button.SetStateColor(CSkinButton::kTextHover, 0x0202FF);
  button.SetStateColor(CSkinButton::kTextNormal, 0x050505);
}

int CSkinColorDlg::AttachFrameSkin() {
  return FxAttachFrame(this, m_frame, &m_bFrameAttachPending);
}

CSkinSlider& CSkinColorDlg::ColourSlider(int channel) {
  // Any channel other than 0 or 1 maps to blue.
  return channel == 0 ? m_red : channel == 1 ? m_green : m_blue;
}

CSkinLabel& CSkinColorDlg::ColourValue(int channel) {
  return channel == 0 ? m_redValue : channel == 1 ? m_greenValue : m_blueValue;
}

void CSkinColorDlg::ShowNumber(CSkinLabel& label, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  label.SetCaption(text);
  label.Invalidate();
}

// Reads the shared skin colour, so it also refreshes the sliders after another handler has changed
// that colour.
void CSkinColorDlg::ShowColourValues() {
  for (int channel = 0; channel < 3; ++channel) {
    const int value = SkinChannelOf(g_crSkinColor, channel);
    ShowNumber(ColourValue(channel), value);
    ColourSlider(channel).SetPos(value);
  }
}

void CSkinColorDlg::Notify(WPARAM code, LPARAM value) {
  // With no owner set, changes stay inside this dialog.
  if (m_hOwner != nullptr) ::SendMessageA(m_hOwner, WM_FX_SKINCMD, code, value);
}

void CSkinColorDlg::CheckOnly(int swatch) {
  // An index outside 0..4 leaves every swatch unchecked.
  for (int i = 0; i < kSkinSwatchCount; ++i) m_swatches[i].SetChecked(i == swatch, TRUE);
}

void CSkinColorDlg::PaintOpeningSwatch(COLORREF colour) {
  CSkinButton& swatch = m_swatches[kSkinOpeningSwatch];
  for (COLORREF& c : swatch.m_crFace) c = colour;
  swatch.Invalidate();
}

// Checks the swatch that matches the current colour and remembers that colour for the opening
// swatch. Asks the owner to make this dialog fully opaque (255).
void CSkinColorDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CFxDialog::OnShowWindow(bShow, nStatus);
  const int swatch = SkinSwatchFor(g_crSkinColor);
  CheckOnly(swatch);
  if (swatch == kSkinOpeningSwatch) PaintOpeningSwatch(g_crSkinColor);
  m_crOnShow = g_crSkinColor;
  ShowColourValues();
  ShowNumber(m_alphaValue, g_nFxWindowAlpha);
  Notify(SKINCMD_DIALOG_ALPHA, 255);
}

// While a colour slider is dragged, only the opening swatch shows the preview. For example, skin
// 0x383808 with red dragged to 200 previews 0x3838C8. g_crSkinColor stays unchanged until the
// slider is released.
void CSkinColorDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  const int id = pScrollBar != nullptr ? pScrollBar->GetDlgCtrlID() : 0;
  if (id == IDC_SKIN_ALPHA) {
    const int pos = m_alpha.GetPos();
    ShowNumber(m_alphaValue, pos);
    Notify(SKINCMD_DIALOG_ALPHA, pos);
  } else if (id == IDC_SKIN_RED || id == IDC_SKIN_GREEN || id == IDC_SKIN_BLUE) {
    const int channel = id == IDC_SKIN_RED ? 0 : id == IDC_SKIN_GREEN ? 1 : 2;
    const int pos = ColourSlider(channel).GetPos();
    CheckOnly(kSkinOpeningSwatch);
    PaintOpeningSwatch(SkinColourWithChannel(g_crSkinColor, channel, pos));
    ShowNumber(ColourValue(channel), pos);
  }
  Default();
}

void CSkinColorDlg::OnColourSliderReleased(NMHDR*, LRESULT* pResult) {
  // Masks each slider position to one byte before building the colour.
  g_crSkinColor = RGB(m_red.GetPos() & 0xFF, m_green.GetPos() & 0xFF, m_blue.GetPos() & 0xFF);
  ShowColourValues();
  Notify(SKINCMD_APPLY_SKIN, 1);
  Invalidate();
  *pResult = 0;
}

// Stores the new window alpha, keeps this dialog opaque, then has the owner apply the alpha to the
// effects window.
void CSkinColorDlg::OnAlphaSliderReleased(NMHDR*, LRESULT* pResult) {
  const int pos = m_alpha.GetPos();
  ShowNumber(m_alphaValue, pos);
  g_nFxWindowAlpha = pos;
  // The dialog-alpha message comes first, so the dialog stays opaque while the window alpha is
  // applied.
  Notify(SKINCMD_DIALOG_ALPHA, 255);
  Notify(SKINCMD_WINDOW_ALPHA, 255);
  *pResult = 0;
}

void CSkinColorDlg::OnPresetColour(UINT id) {
  const int swatch = SwatchIndex(id);
  if (swatch < 0 || swatch >= kSkinSwatchCount) return;
  // Swatch 4 goes back to the colour the dialog had when it was shown, undoing slider changes.
  g_crSkinColor = swatch < 4 ? m_presetColours[swatch] : m_crOnShow;
  CheckOnly(swatch);
  ShowColourValues();
  Notify(SKINCMD_APPLY_SKIN, 1);
  Invalidate();
}

void CSkinColorDlg::OnNextCaptionStyle() {
  // Caption styles cycle 0..3 and border styles 0..6; each step is applied at once.
  g_nCaptionStyle = SkinNextCaptionStyle(g_nCaptionStyle);
  Notify(SKINCMD_APPLY_SKIN, 1);
}

void CSkinColorDlg::OnNextBorderStyle() {
  g_nBorderStyle = SkinNextBorderStyle(g_nBorderStyle);
  Notify(SKINCMD_APPLY_SKIN, 1);
}

void CSkinColorDlg::OnSave() {
  SkinSavedValue values[4];
  // Fills the four keys in their write order, with the colour in the settings file's red-high
  // layout.
  SkinSavedValues(g_nCaptionStyle, g_nBorderStyle, g_crSkinColor, g_nFxWindowAlpha, values);
  for (const SkinSavedValue& v : values) WriteSetting(v.key, v.value);
  // Hides before notifying, so the owner repaints with the dialog already hidden.
  Hide();
  Notify(SKINCMD_APPLY_SKIN, 1);
}

void CSkinColorDlg::OnClose() {
  Hide();
  Default();
}

void CSkinColorDlg::OnOK() {
  Hide();
}

void CSkinColorDlg::OnCancel() {
  Hide();
}

// Clearing m_bShown lets the owner's menu toggle know to show the dialog next time.
void CSkinColorDlg::Hide() {
  m_bShown = 0;
  ShowWindow(SW_HIDE);
}

HBRUSH CSkinColorDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CFxDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only the alpha frame static gets white text on the skin-colour brush; every other control
  // keeps the base class's brush.
  if (nCtlColor == kCtlColorStatic && pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_SKIN_ALPHA_FRAME) {
    pDC->SetTextColor(0xFFFFFF);
    pDC->SetBkColor(g_crSkinColor);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return brush;
}

void CSkinColorDlg::ApplySkin(COLORREF skin) {
  // The old brush is deleted first, because CreateSolidBrush needs an empty CBrush.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(skin);
}

void CSkinColorDlg::RefreshSliders() {
  // Drops the sliders' cached backgrounds so they repaint in the new skin, then restores the
  // ranges set in OnInitDialog.
  for (CSkinSlider* s : {&m_red, &m_green, &m_blue, &m_alpha}) s->DropBackground();
  for (CSkinSlider* s : {&m_red, &m_green, &m_blue}) s->SetRange(0, 255, FALSE);
  m_alpha.SetRange(kMinAlpha, 255, FALSE);
}
