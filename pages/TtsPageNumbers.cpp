// The speech page's volume, rate and pitch: a slider and a number box each, kept in step; every
// accepted value goes to the main window as the value plus 10.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/PrivateNotify.h"
#include "pages/TtsPage.h"

namespace {

struct SpeechParameter {
  WPARAM code;
  int low;
  int high;
  int initial;
  UINT box;
  UINT slider;
};

const SpeechParameter kSpeechParameters[CTtsPage::kParameters] = {
    {PN_SPEECH_VOLUME, 0, 100, 50, IDC_TTS_VOLUME_BOX, IDC_TTS_VOLUME},
    {PN_SPEECH_RATE, -10, 10, 0, IDC_TTS_RATE_BOX, IDC_TTS_RATE},
    {PN_SPEECH_PITCH, -10, 10, 0, IDC_TTS_PITCH_BOX, IDC_TTS_PITCH},
};

constexpr LPARAM kSentOffset = 10;

// The whole number a box holds; false for text that is not one.
bool ParseBox(const CString& text, int* value) {
  const char* s = text;
  if (*s == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000) return false;
  *value = static_cast<int>(v);
  return true;
}

// What a user has typed so far on the way to a number.
bool IsUnfinished(const CString& text) {
  return text.IsEmpty() || text == "-";
}

}  // namespace

void CTtsPage::InitParameters() {
  for (int p = 0; p < kParameters; ++p) {
    const SpeechParameter& param = kSpeechParameters[p];
    CSkinSlider& slider = m_sldParameters[p];
    slider.SetRange(param.low, param.high, TRUE);
    slider.SetPos(param.initial);
    slider.SetThumbColor(RGB(255, 0, 0));
    slider.SetSelectionColor(RGB(55, 255, 55));
    slider.SetChannelColor(RGB(0, 0, 255));
    m_nAccepted[p] = param.initial;
    SetBox(p, param.initial);
  }
}

void CTtsPage::SetBox(int parameter, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  // The page's own change of the box is no typed value.
  m_bSettingBox = true;
  SetDlgItemText(kSpeechParameters[parameter].box, text);
  m_bSettingBox = false;
}

void CTtsPage::SliderMoved(int parameter) {
  const int value = m_sldParameters[parameter].GetPos();
  m_nAccepted[parameter] = value;
  SetBox(parameter, value);
  Notify(kSpeechParameters[parameter].code, value + kSentOffset);
}

// A typed value inside the range is taken and sent; one outside it is put back to the last
// accepted value. Text on the way to a number ("" or "-") waits for more.
void CTtsPage::BoxChanged(int parameter) {
  if (m_bSettingBox || m_hWnd == nullptr) return;
  const SpeechParameter& param = kSpeechParameters[parameter];
  CString text;
  GetDlgItemText(param.box, text);
  if (IsUnfinished(text)) return;
  int value = 0;
  if (!ParseBox(text, &value) || value < param.low || value > param.high) {
    SetBox(parameter, m_nAccepted[parameter]);
    return;
  }
  m_nAccepted[parameter] = value;
  m_sldParameters[parameter].SetPos(value);
  Notify(param.code, value + kSentOffset);
}

void CTtsPage::OnVolumeReleased(NMHDR*, LRESULT* result) {
  SliderMoved(0);
  *result = 0;
}
void CTtsPage::OnRateReleased(NMHDR*, LRESULT* result) {
  SliderMoved(1);
  *result = 0;
}
void CTtsPage::OnPitchReleased(NMHDR*, LRESULT* result) {
  SliderMoved(2);
  *result = 0;
}
void CTtsPage::OnVolumeEdit() { BoxChanged(0); }
void CTtsPage::OnRateEdit() { BoxChanged(1); }
void CTtsPage::OnPitchEdit() { BoxChanged(2); }

void CTtsPage::OnHScroll(UINT, UINT, CScrollBar* bar) {
  const HWND slider = bar != nullptr ? bar->m_hWnd : nullptr;
  for (int p = 0; p < kParameters; ++p) {
    if (slider != nullptr && slider == m_sldParameters[p].m_hWnd) SliderMoved(p);
  }
  Default();
}
