// The speech page with the real main window: the page's text is spoken through espeak-ng into a
// clip, in Chinese and in English, the clip is listed, and rendering waits while a job runs.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pages/TtsPage.h"
#include "platform/base/Path.h"
#include "platform/display/TestInput.h"
#include "platform/speech/SpeechVoice.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "shell/app/NoticeDlg.h"
#include "tests/shell_app/MainWindowSupport.h"

namespace apptest {
namespace {

// The 16-bit samples of a canonical WAV file.
std::vector<std::int16_t> WavSamples(const char* path) {
  std::vector<std::int16_t> samples;
  if (FILE* f = PlatformFopen(path, "rb")) {
    std::fseek(f, 44, SEEK_SET);
    std::int16_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, 2, 4096, f)) > 0;) samples.insert(samples.end(), buffer, buffer + got);
    std::fclose(f);
  }
  return samples;
}

double Rms(const std::vector<std::int16_t>& s) {
  double sum = 0;
  for (std::int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

class TtsSpeechTest : public MainWindowTest {
 protected:
  // The main window makes the page object but never its window; here a caller makes it.
  CTtsPage& OpenPage() {
    COrvaneDlg& dlg = Start();
    EXPECT_TRUE(dlg.IsStarted());
    auto* page = dynamic_cast<CTtsPage*>(dlg.Page(PageRole::Speech));
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(page->Create(CTtsPage::IDD, &dlg));
    ::SetWindowPos(page->m_hWnd, HWND_TOP, 10, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();
    return *page;
  }
  void Convert(CTtsPage& page, const std::string& text) {
    ::SetDlgItemTextA(page.m_hWnd, IDC_TTS_TEXT, text.c_str());
    RECT r{};
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_TTS_CONVERT), &r);
    TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  // The notice that tells where the clip went covers the page until the user closes it.
  void CloseNotice() {
    if (g_pNoticeDlg == nullptr || !g_pNoticeDlg->IsWindowVisible()) return;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(g_pNoticeDlg->m_hWnd, IDC_NOTICE_CLOSE), &r);
    TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
};

TEST_F(TtsSpeechTest, ChineseAndEnglishTextsBecomeClipsThatAreNotSilent) {
  CTtsPage& page = OpenPage();
  // The output format the settings would choose.
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Folder().c_str());
  g_nOutputRate = 22050;
  g_nOutputChannels = 1;
  if (!m_dlg->Speech().HasVoice()) GTEST_SKIP() << "no speech voice on this system";
  const std::string texts[] = {Gb("新店开业，全场八折，欢迎光临"), "Grand opening, everything half price today"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const int before = page.Clips().Count();
    Convert(page, text);
    ASSERT_EQ(page.Clips().Count(), before + 1);
    const TextClipRecord& clip = page.Clips().At(before);
    EXPECT_EQ(std::string(clip.text), text);
    EXPECT_EQ(clip.clip.sampleRate, 22050);
    EXPECT_EQ(clip.clip.channels, 1);
    const std::vector<std::int16_t> samples = WavSamples(clip.clip.path);
    EXPECT_GT(samples.size(), 22050u) << "more than a second of speech";
    EXPECT_GT(Rms(samples), 300.0) << "the clip is not silent";
    EXPECT_GT(page.View()->count, 50);
    CloseNotice();
    EXPECT_FALSE(g_pNoticeDlg->IsWindowVisible());
  }
  // While a job runs nothing is rendered.
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  Convert(page, Gb("周末特价"));
  otherJob.reset();
  EXPECT_EQ(page.Clips().Count(), 2);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, Gb("TTS 文字转换声音检查目前有播放或转换任务，请先停止播放或转换任务"));
  page.OnMainWindowClosing();
  page.DestroyWindow();
  g_nOutputRate = 44100;
  g_nOutputChannels = 2;
}

// The voice chosen in the page's box is the voice the main window speaks with, though the page's
// window was made after start-up.
TEST_F(TtsSpeechTest, TheVoiceChosenOnThePageSpeaks) {
  CTtsPage& page = OpenPage();
  const std::vector<SpeechVoiceInfo> voices = SpeechListVoices();
  if (!m_dlg->Speech().HasVoice() || voices.size() < 2) GTEST_SKIP() << "fewer than two voices";
  const HWND box = ::GetDlgItem(page.m_hWnd, IDC_TTS_VOICES);
  for (int choice : {1, 0}) {
    ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TTS_VOICES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    EXPECT_EQ(m_dlg->Speech().Voice()->GetVoice(), voices[static_cast<size_t>(choice)].id);
  }
  page.OnMainWindowClosing();
  page.DestroyWindow();
}

}  // namespace
}  // namespace apptest
