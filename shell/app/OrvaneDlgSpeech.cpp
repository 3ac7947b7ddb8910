// The speech codes of the hub: speak, pause, stop and render the speech page's text.
#include <cstdio>
#include <optional>
#include <string>

#include "audio/SpeechXml.h"
#include "pages/PagePorts.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/NoticeDlg.h"
#include "shell/app/OrvaneDlg.h"

namespace {
constexpr DWORD kPurgeBeforeSpeak = 2;
}  // namespace

void COrvaneDlg::OnSpeechCommand(LPARAM detail) {
  SpeechVoice* voice = m_speech.Voice();
  if (!voice) return;
  switch (detail) {
    case 1:
      m_speech.SetSpeechOutputFormat(g_nOutputRate, g_nOutputChannels);
      m_speech.SpeakText(SpeechMarkup());
      g_bSpeechPaused = 0;
      break;
    case 2:
      if (g_bSpeechPaused) {
        g_bSpeechPaused = 0;
        voice->Resume();
      } else {
        voice->Pause();
        g_bSpeechPaused = 1;
      }
      break;
    case 3:
      voice->Speak("", kPurgeBeforeSpeak);
      g_bSpeechPaused = 0;
      break;
    case 4: RenderSpeechClip(); break;
    default: break;
  }
}

// "<pitch absmiddle='p'>", the text with its numbers stressed, "</pitch>".
CString COrvaneDlg::SpeechMarkup() const {
  const auto* page = dynamic_cast<const ISpeechTextPort*>(Page(PageRole::Speech));
  const CString text = page ? page->SpeechText() : CString();
  char open[48];
  std::snprintf(open, sizeof open, "<pitch absmiddle='%d'>", m_nPitch);
  return CString(open) + BuildSpeechXml(text) + "</pitch>";
}

// Renders the text into a WAV clip in the output folder; refused while a job runs, since the
// clip is written in the output format the jobs use.
void COrvaneDlg::RenderSpeechClip() {
  if (g_bBusy) return;
  auto* page = dynamic_cast<ISpeechTextPort*>(Page(PageRole::Speech));
  if (!page || page->SpeechText().IsEmpty()) return;
  std::optional<BusyJob> job(std::in_place, g_bBusy);
  const std::string path = m_namer.Reserve(SpeechClipName(g_szOutputDir, m_namer.Now()));
  m_speech.SetSpeechOutputFormat(g_nOutputRate, g_nOutputChannels);
  const int result = m_speech.SpeakToWaveFile(path.c_str(), SpeechMarkup());
  job.reset();
  if (result != 0) {
    ShowNotice("TTS 文字转换声音", "TTS 文字转换声音失败，无法创建声音文件");
    return;
  }
  page->TakeSpeechClip(path.c_str());
  const std::string text = "TTS 文字转换声音完成，文件保存在" + path + "中";
  ShowNotice("TTS 文字转换声音", text.c_str());
}

// The voice of the selected item of the speech page's voice box; the page's window may have been
// made, or made again, after start-up, so the box is looked up at each choice.
void COrvaneDlg::OnSpeechVoice() {
  SpeechVoice* voice = m_speech.Voice();
  const CPageBase* page = Page(PageRole::Speech);
  const HWND list = page && page->GetSafeHwnd() ? ::GetDlgItem(page->m_hWnd, IDC_TTS_VOICES) : nullptr;
  if (!voice || !list) return;
  const LRESULT item = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (item < 0) return;
  const LRESULT index = ::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  if (index >= 0 && static_cast<std::size_t>(index) < m_voiceIds.size()) voice->SetVoice(m_voiceIds[index]);
}

void COrvaneDlg::ReleaseSpeech() {
  m_voiceIds.clear();
  m_speech.ReleaseSpeech();
}
