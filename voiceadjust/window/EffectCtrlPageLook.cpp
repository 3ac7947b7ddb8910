// How the effect-control page's controls look; set once when the page is made.
#include "resources/Brevix/BrevixIds.h"
#include "voiceadjust/window/EffectCtrlPage.h"
#include "voiceadjust/window/VoiceColours.h"

namespace {

constexpr COLORREF kHoverText = 0x3737FF;
constexpr COLORREF kSwitchText = 0x050500;
constexpr COLORREF kCloseText = 0x05FFFF;
constexpr COLORREF kThumb = 0x0000FF;
constexpr COLORREF kSelection = 0x00FFFF;
constexpr COLORREF kCompressorChannel = 0x00FF00;
constexpr COLORREF kReverbChannel = 0xFF0000;
constexpr int kTitleGradientStyle = 17;
constexpr int kSwitchFace = 2;

// The shared part of every button of the page: icons, a lighter hover background, a tip and, but
// for the two buttons with faces of their own, the page's background showing through.
void Dress(CSkinButton& b, int iconIn, int iconOut, LPCSTR tip, COLORREF text, bool transparent = true) {
  b.AssignIcons(iconIn, iconOut);
  b.ShadeStateColor(CSkinButton::kBackHover, 30);
  b.SetTipText(tip);
  if (transparent) b.EnableTransparency();
  b.SetStateColor(CSkinButton::kTextHover, kHoverText);
  b.SetStateColor(CSkinButton::kTextNormal, text);
}

}  // namespace

void CEffectCtrlPage::DecorateSwitches() {
  const struct {
    CSkinButton* button;
    LPCSTR tip;
  } switches[] = {{&m_btnEqSwitch, "图形均衡器"},
                  {&m_btnCompSwitch, "压缩效果器"},
                  {&m_btnReverbSwitch, "混响效果器有效"}};
  for (const auto& s : switches) {
    Dress(*s.button, IDI_VA_SWITCH_ON, IDI_VA_SWITCH_OFF, s.tip, kSwitchText);
    s.button->m_nTextEffect = kSwitchFace;
  }
}

void CEffectCtrlPage::DecorateButtons() {
  Dress(m_btnCompDefaults, IDI_VA_DEFAULTS, 0, "恢复系统基本参数", kVoiceSkinColour);
  Dress(m_btnReverbDefaults, IDI_VA_DEFAULTS, 0, "恢复系统基本参数", kVoiceSkinColour);
  Dress(m_btnEqFirst, IDI_VA_SWITCH_ON, IDI_VA_SWITCH_OFF, "选择先进行均衡调节后再进行混响，最后压缩调整",
        kVoiceSkinColour);
  Dress(m_btnReverbFirst, IDI_VA_SWITCH_ON, IDI_VA_SWITCH_OFF, "选择先进行混响调节后再进行均衡，最后压缩调整",
        kVoiceSkinColour);
  const struct {
    CSkinButton* button;
    int icon;
    LPCSTR tip;
  } actions[] = {{&m_btnClose, IDI_VA_CLOSE, "关闭音乐调整显示窗口"},
                 {&m_btnApply, IDI_VA_APPLY, "进行音乐调整音效调整"}};
  for (const auto& a : actions) {
    Dress(*a.button, a.icon, 0, a.tip, kCloseText, false);
    for (int i = 0; i < 3; ++i) a.button->m_crFace[i] = kVoiceSkinColour;
    a.button->m_nFaceMode[0] = 0x15;
    a.button->m_nFaceMode[1] = 0x16;
    a.button->m_nFaceMode[2] = 0x15;
  }
}

void CEffectCtrlPage::DecorateLabels() {
  for (CSkinLabel& l : m_lblParam) l.SetForeColor(kVoiceSkinColour).SetTransparentBack(TRUE);
  // The face darkens to nearly black in its middle row: a white copy of the text, as the effects
  // window's titles have, keeps the black text readable there.
  for (CSkinLabel* t : {&m_lblCompTitle, &m_lblReverbTitle, &m_lblSwitchTitle}) {
    t->LoadBackgroundBitmap(IDB_VA_TITLE_BACK);
    t->m_nGradientStyle = kTitleGradientStyle;
    t->SetFaceName("楷体")
        .SetFillColor(kVoiceSkinColour)
        .SetForeColor(0)
        .SetCharHeight(12)
        .SetGradientFill(TRUE, 0)
        .SetTextHighlight(TRUE, 0);
  }
}

void CEffectCtrlPage::DecorateSliders() {
  for (int i = 0; i < kEffectParamCount; ++i) {
    const EffectParamSpec& s = kEffectParams[i];
    CSkinSlider& slider = m_slider[i];
    slider.SetRange(s.sliderMin, s.sliderMax);
    slider.SetTicFreq(s.ticFreq);
    slider.SetSelection(s.selStart, s.selEnd);
    slider.SetThumbColor(kThumb);
    slider.SetSelectionColor(kSelection);
    slider.SetChannelColor(s.reverb ? kReverbChannel : kCompressorChannel);
    slider.m_bDisplayReady = 1;
  }
}
