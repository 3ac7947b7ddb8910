#include "audio/SpeechSynth.h"

#include <algorithm>
#include <iterator>

namespace {

struct FormatIds {
  int rate;
  int mono;
  int stereo;
};

const FormatIds kFormatIds[] = {
    {8000, SPSF_8kHz16BitMono, SPSF_8kHz16BitStereo},    {11025, SPSF_11kHz16BitMono, SPSF_11kHz16BitStereo},
    {12000, SPSF_12kHz16BitMono, SPSF_12kHz16BitStereo}, {16000, SPSF_16kHz16BitMono, SPSF_16kHz16BitStereo},
    {22050, SPSF_22kHz16BitMono, SPSF_22kHz16BitStereo}, {24000, SPSF_24kHz16BitMono, SPSF_24kHz16BitStereo},
    {32000, SPSF_32kHz16BitMono, SPSF_32kHz16BitStereo}, {44100, SPSF_44kHz16BitMono, SPSF_44kHz16BitStereo},
    {48000, SPSF_48kHz16BitMono, SPSF_48kHz16BitStereo},
};

// The required voice attributes of each kind.
const char* const kVoiceKinds[] = {"gender=male", "gender=female", "language=404"};

constexpr DWORD kSpeakFlags = SPF_ASYNC | SPF_IS_XML;

}  // namespace

int CSpeechSynth::InitSpeech() {
  m_pVoice.reset();
  m_voiceToken.clear();
  m_pVoice = SpeechVoice::Create();
  return 1;
}

HRESULT CSpeechSynth::SpeakText(const CString& text) {
  if (!m_pVoice) return E_FAIL;
  return m_pVoice->Speak(text.GetString(), kSpeakFlags);
}

void CSpeechSynth::ReleaseSpeech() {
  m_pVoice.reset();
  m_voiceToken.clear();
}

void CSpeechSynth::SetSpeechVolume(int volume) {
  if (m_pVoice) m_pVoice->SetVolume(static_cast<USHORT>(volume % 101));
}

void CSpeechSynth::SetSpeechRate(int rate) {
  if (m_pVoice) m_pVoice->SetRate(std::clamp(rate, SPMIN_RATE, SPMAX_RATE));
}

void CSpeechSynth::SetSpeechPitch(int /*pitch*/) {}

void CSpeechSynth::SelectVoiceKind(int kind) {
  if (!m_pVoice) return;
  if (kind >= 0 && kind < static_cast<int>(std::size(kVoiceKinds))) {
    m_voiceToken = SpeechFindBestVoice(kVoiceKinds[kind]);
  }
  if (!m_voiceToken.empty()) m_pVoice->SetVoice(m_voiceToken);
}

int CSpeechSynth::SpeakToWaveFile(const CString& path, const CString& text) {
  if (!m_pVoice) return -3;
  WAVEFORMATEX format{};
  if (FAILED(m_pVoice->GetOutputFormat(&format))) return -2;
  // A failed bind leaves the sound output as the voice's output.
  if (FAILED(m_pVoice->SetOutputWaveFile(path.GetString()))) return -1;
  m_pVoice->Speak(text.GetString(), kSpeakFlags);
  m_pVoice->WaitUntilDone(INFINITE);
  m_pVoice->CloseOutputWaveFile();
  return 0;
}

int CSpeechSynth::GetSpeechOutputFormat() const {
  WAVEFORMATEX format{};
  if (!m_pVoice || FAILED(m_pVoice->GetOutputFormat(&format))) return -1;
  return SpeechFormatToId(format);
}

bool CSpeechSynth::SetSpeechOutputFormat(int rate, int channels) {
  WAVEFORMATEX format{};
  if (!m_pVoice || !SpeechFormatFromId(SpeechFormatId(rate, channels), &format)) return false;
  return SUCCEEDED(m_pVoice->SetOutputFormat(format));
}

int CSpeechSynth::SpeechFormatId(int rate, int channels) {
  const auto* it = std::find_if(std::begin(kFormatIds), std::end(kFormatIds),
                                [rate](const FormatIds& f) { return f.rate == rate; });
  if (it == std::end(kFormatIds)) return -1;
  return channels == 1 ? it->mono : it->stereo;
}
