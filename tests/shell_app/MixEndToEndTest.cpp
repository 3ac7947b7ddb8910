// The mix from end to end in the main window: a music page and a voice page (stand-ins that serve
// the mix source port with views holding tones sox makes at test time) announce their tracks, the
// main window builds the mix into the real mix-output page, and the page's "合成" button encodes it
// through the output effects and the real encoder library. What is saved is decoded with
// libmpg123. Beside it, the hub's rules for when a source or parameter change rebuilds the mix.
#include <gtest/gtest.h>
#include <malloc.h>
#include <mpg123.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/PrivateNotify.h"
#include "pages/AdListDlg.h"
#include "pages/MixOutputPage.h"
#include "platform/base/TempJournal.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "production/waveview/mydrawview.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "telqua/engine/FxSettingsRecord.h"
#include "tests/pages/PagesTestSupport.h"
#include "tests/pages/TrackInView.h"
#include "tests/shell_app/DecodedMp3.h"
#include "tests/shell_app/HubFixture.h"
#include "tests/support/PumpTranslated.h"
#include "tests/support/WaitUntil.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kBytesPerSecond = kRate * 4;
constexpr int kSamplesPerBlock = 1152;

// 16-bit stereo PCM of a sine sox makes (repeatable: -R).
std::vector<std::uint8_t> Tone(const std::string& folder, const char* name, double seconds, int hz, double volume,
                               int rate = kRate) {
  const std::string path = folder + "/" + name + ".raw";
  char command[512];
  std::snprintf(command, sizeof command,
                "sox -R -n -r %d -c 2 -b 16 -e signed-integer -t raw '%s' synth %g sine %d vol %g 2>/dev/null", rate,
                path.c_str(), seconds, hz, volume);
  if (std::system(command) != 0) return {};
  const std::string bytes = ReadFile(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A music or voice page as the mix meets it: a view of its current track and the gain its own
// player would apply.
class SourcePage : public StatusPage, public IMixSourcePort {
 public:
  explicit SourcePage(UINT id) : StatusPage(id) {}
  mydrawview* CurrentView() const override { return view_.get(); }
  void SetMixGain(double factor) override { gain = factor; }
  double gain = 0;

 protected:
  BOOL OnInitDialog() override {
    StatusPage::OnInitDialog();
    view_ = std::make_unique<mydrawview>();
    view_->SetScrollSizes(MM_TEXT, CSize(100, 10));
    view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(4, 30, 604, 150), this, 2001);
    view_->ownerWnd = m_hWnd;
    view_->CreateFonts(true);
    return TRUE;
  }

 private:
  std::unique_ptr<mydrawview> view_;
};

class VoiceSourcePage : public SourcePage, public IProducedAdsPort {
 public:
  VoiceSourcePage() : SourcePage(IDD_AD_LIST_PAGE) {}
  int AddProducedAd(const char*) override { return 0; }
  void SelectAsVoice(int) override {}
  int ProducedAdCount() const override { return 0; }
};

std::unique_ptr<CPageBase> MakeMusic() { return std::make_unique<SourcePage>(IDD_MUSIC_PAGE); }

const MainPageSlot kMixPages[] = {
    {PageRole::Music, IDD_MUSIC_PAGE, "背景音乐 ", 0, &MakeMusic},
    {PageRole::VoiceClip, IDD_VOICE_CLIP_PAGE, nullptr, -1, &MakeStatusPage<IDD_VOICE_CLIP_PAGE>},
    {PageRole::Mix, IDD_MIX_PAGE, "广告合成输出 ", 3, &Make<CMixOutputPage>},
    {PageRole::Settings, IDD_SETTINGS_PAGE, "设置  ", 4, &MakeStatusPage<IDD_SETTINGS_PAGE>},
    {PageRole::Speech, IDD_TTS_PAGE, nullptr, -1, &Make<FakeSpeechPage>},
    {PageRole::ProducedAds, IDD_AD_LIST_PAGE, "广告制作 ", 1, &Make<VoiceSourcePage>},
};

class MixEndToEndTest : public HubTest {
 protected:
  COrvaneDlg& StartWithSources() { return StartWithFakes(kMixPages); }
  SourcePage& Music() { return PageOf<SourcePage>(PageRole::Music); }
  VoiceSourcePage& Voice() { return PageOf<VoiceSourcePage>(PageRole::ProducedAds); }
  CMixOutputPage& Mix() { return PageOf<CMixOutputPage>(PageRole::Mix); }
  mydrawview& MixView() { return *Mix().MixView(); }
  void ShowMixTab() {
    for (int tab = 0; tab < m_dlg->Tabs().GetPageCount() && !Mix().IsWindowVisible(); ++tab) {
      m_dlg->Tabs().ShowPage(tab);
      Pump();
    }
    ASSERT_TRUE(Mix().IsWindowVisible());
  }
  void Click(HWND h) {
    RECT r;
    ::GetWindowRect(h, &r);
    TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
};

// The real produced-advertisement page as the voice source.
const MainPageSlot kMixPagesWithAdList[] = {
    {PageRole::Music, IDD_MUSIC_PAGE, "背景音乐 ", 0, &MakeMusic},
    {PageRole::VoiceClip, IDD_VOICE_CLIP_PAGE, nullptr, -1, &MakeStatusPage<IDD_VOICE_CLIP_PAGE>},
    {PageRole::Mix, IDD_MIX_PAGE, "广告合成输出 ", 3, &Make<CMixOutputPage>},
    {PageRole::Settings, IDD_SETTINGS_PAGE, "设置  ", 4, &MakeStatusPage<IDD_SETTINGS_PAGE>},
    {PageRole::Speech, IDD_TTS_PAGE, nullptr, -1, &Make<FakeSpeechPage>},
    {PageRole::ProducedAds, IDD_AD_LIST_PAGE, "广告制作 ", 1, &Make<CAdListDlg>},
};

// The equaliser lifts 1 kHz by 6 dB and a 100 ms echo repeats at half level.
void SetEffects() {
  ASSERT_NE(g_Telqua.get, nullptr);
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof r);
  reinterpret_cast<void (*)(FxSettingsRecord*)>(g_Telqua.get)(&r);
  r.eqOn = 1;
  r.eqPreset.gainDb[5] = 6;
  r.echoOn = 1;
  r.echoDelaySec = 0.1f;
  r.echoLevel = 0.5f;
  reinterpret_cast<void (*)(FxSettingsRecord)>(g_Telqua.set)(r);
}

TEST_F(MixEndToEndTest, AVoiceOverMusicIsMixedThroughTheEffectsAndEncoded) {
  // Voice from second 2, twice, 4 seconds apart, 2 seconds of music after it; music at -6 dB
  // under the voice, half music and half voice while it speaks, the right channel at -6 dB.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"制作合成伴音音量调整", "-6"},
           {"制作合成伴音与广告制作音量比例", "50"},
           {"音乐广告输出右音量调整", "-6"},
           {"制作合成制作广告开始时间", "2"},
           {"制作合成制作广告间隔时间", "4"},
           {"制作广告完成音乐结束时间", "2"},
           {"制作广告重复次数", "2"}}) {
    Setting(key, value);
  }
  StartWithSources();
  std::vector<std::uint8_t> music = Tone(Folder(), "music", 30, 200, 0.25);
  std::vector<std::uint8_t> voice = Tone(Folder(), "voice", 4, 1000, 0.5);
  ASSERT_FALSE(music.empty());
  ASSERT_FALSE(voice.empty());
  mixtest::ShowTrack(*Music().CurrentView(), std::move(music), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 10);
  EXPECT_EQ(MixView().seconds, 30) << "the music alone";
  mixtest::ShowTrack(*Voice().CurrentView(), std::move(voice), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 20);
  // 2 s of music, 4 s of voice, 4 s of music, 4 s of voice, 2 s of tail.
  EXPECT_NEAR(MixView().pcmBytes / double(kBytesPerSecond), 16, 0.1);
  EXPECT_GT(MixView().count, 500);

  ShowMixTab();
  ASSERT_TRUE(PlatformSaveWindowPng(Mix().m_hWnd, Artifact("mix-page.png").c_str()));

  Click(::GetDlgItem(Mix().m_hWnd, IDC_MIX_EFFECTS));
  ASSERT_EQ(g_bOutputEffectsOn, 1);
  SetEffects();
  Click(::GetDlgItem(Mix().m_hWnd, IDC_MIX_ENCODE));
  ASSERT_TRUE(
      testwait::Until([&] { return !Boxes().empty(); }, [&] { Pump(); }, testwait::kWholeEncodingLimit));
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string output = Mix().OutputPath().GetString();
  EXPECT_EQ(Boxes()[0].caption, Gb("广告制作合成操作"));
  EXPECT_NE(Boxes()[0].text.find(output), std::string::npos);

  std::vector<fs::path> mp3s;
  for (const auto& e : fs::directory_iterator(Folder())) {
    if (e.path().extension() == ".mp3") mp3s.push_back(e.path());
  }
  ASSERT_EQ(mp3s.size(), 1u) << "one whole file and nothing else";
  const Decoded d = DecodeMp3(mp3s[0].string());
  ASSERT_EQ(d.rate, kRate);
  ASSERT_EQ(d.channels, 2);
  EXPECT_NEAR(d.Seconds(), 16, 0.15);

  // The voice speaks in [2, 6) and [10, 14), and not in the music between.
  const double voiceFirst = Level(d, 0, 1000, 3.5, 5.5);
  const double voiceSecond = Level(d, 0, 1000, 11.5, 13.5);
  const double between = Level(d, 0, 1000, 7.5, 9.5);
  EXPECT_GT(voiceFirst, 1000);
  EXPECT_GT(voiceSecond, 1000);
  EXPECT_LT(between, voiceFirst / 50);

  // The music between voices is as it was; under the voice it is at half weight and -6 dB.
  const double musicAlone = Level(d, 0, 200, 7.5, 9.5);
  const double musicUnder = Level(d, 0, 200, 11.5, 13.5);
  EXPECT_GT(musicAlone, 1000);
  EXPECT_NEAR(musicUnder / musicAlone, 0.5 * std::pow(10, -6 / 20.0), 0.03);
  // The fade-in and the mixed parts take the channel gains: the right channel at half.
  EXPECT_NEAR(Level(d, 1, 200, 1.2, 1.9) / Level(d, 0, 200, 1.2, 1.9), std::pow(10, -6 / 20.0), 0.03);
  EXPECT_NEAR(Level(d, 1, 1000, 11.5, 13.5) / voiceSecond, std::pow(10, -6 / 20.0), 0.03);
}

// The journal of temporary files cannot take a note (a folder stands in its place): the encoding
// makes no temporary file, so a kill leaves nothing behind, and the notice tells the user that the
// output could not be opened.
TEST_F(MixEndToEndTest, AnEncodingWhoseTemporaryCannotBeNotedFailsWithItsNotice) {
  StartWithSources();
  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "music", 8, 200, 0.25), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 10);
  mixtest::ShowTrack(*Voice().CurrentView(), Tone(Folder(), "voice", 1, 1000, 0.5), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 20);
  ASSERT_GT(MixView().pcmBytes, 0) << "no mix to encode";
  ShowMixTab();

  const std::string journal = Folder() + "/Orvane.journal";
  ASSERT_TRUE(fs::create_directory(journal));
  StartTempJournal(journal);
  struct Stop {
    ~Stop() { StopTempJournal(); }
  } stop;
  ASSERT_FALSE(g_pNoticeDlg->IsWindowVisible());
  Click(::GetDlgItem(Mix().m_hWnd, IDC_MIX_ENCODE));
  ASSERT_TRUE(testwait::Until([&] { return g_pNoticeDlg->IsWindowVisible() || !Boxes().empty(); }, [&] { Pump(); }));
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
  const std::string output = Mix().OutputPath().GetString();
  EXPECT_TRUE(g_pNoticeDlg->IsWindowVisible());
  EXPECT_EQ(NoticeTitle(), Gb("广告制作合成"));
  EXPECT_EQ(NoticeText(), Gb("进行合成操作，打开") + output + Gb("失败"));
  for (const auto& e : fs::directory_iterator(Folder())) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_NE(e.path().extension(), ".mp3") << name;
  }
}

// The output effects, through which every block of an encoding passes, hold the run at its first
// block until the test lets it go.
struct HeldEffects {
  static inline std::mutex lock;
  static inline std::condition_variable opened;
  static inline bool open = false;
  static inline std::atomic<int> blocks{0};
  static inline int (*effects)(short*, int) = nullptr;
  static int Change(short* pcm, int bytes) {
    ++blocks;
    std::unique_lock<std::mutex> hold(lock);
    opened.wait(hold, [] { return open; });
    return effects(pcm, bytes);
  }
  static void Release() {
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    opened.notify_all();
  }
};

// Enter and Escape on the page tabs while the mix is encoded: the question comes, and "否" keeps
// the program and the encoding, which goes on to a whole file.
TEST_F(MixEndToEndTest, EnterAndEscapeWhileAMixIsEncodedAskAndNoKeepsTheEncoding) {
  StartWithSources();
  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "music", 20, 200, 0.25), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 10);
  mixtest::ShowTrack(*Voice().CurrentView(), Tone(Folder(), "voice", 3, 1000, 0.5), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 20);
  const double mixSeconds = MixView().pcmBytes / double(kBytesPerSecond);
  ShowMixTab();

  HeldEffects::open = false;
  HeldEffects::blocks = 0;
  HeldEffects::effects = g_Telqua.change;
  g_Telqua.change = &HeldEffects::Change;
  g_bOutputEffectsOn = 1;
  struct Restore {
    ~Restore() {
      HeldEffects::Release();
      g_Telqua.change = HeldEffects::effects;
      g_bOutputEffectsOn = 0;
    }
  } restore;
  Click(::GetDlgItem(Mix().m_hWnd, IDC_MIX_ENCODE));
  ASSERT_TRUE(testwait::Until([] { return HeldEffects::blocks > 0; }, [&] { Pump(); })) << "no encoding began";

  AnswerBoxesWith(IDNO);
  ClickPageTab(m_dlg->Tabs().GetCurSel());
  for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(vk == VK_RETURN ? "Enter" : "Escape");
    const std::size_t before = Boxes().size();
    testpump::PressKey(vk);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().text, Gb("Ardento 还有音乐在播放或处理 是否停止退出(Y/N)"));
    EXPECT_FALSE(m_dlg->IsTornDown());
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_TRUE(Mix().IsRunning()) << "the encoding goes on";
  }

  HeldEffects::Release();
  ASSERT_TRUE(
      testwait::Until([&] { return !Boxes().empty() && Boxes().back().caption == Gb("广告制作合成操作"); },
                      [&] { Pump(); }, testwait::kWholeEncodingLimit));
  std::vector<fs::path> mp3s;
  for (const auto& e : fs::directory_iterator(Folder())) {
    if (e.path().extension() == ".mp3") mp3s.push_back(e.path());
  }
  ASSERT_EQ(mp3s.size(), 1u);
  EXPECT_NEAR(DecodeMp3(mp3s[0].string()).Seconds(), mixSeconds, 0.15) << "the whole mix was encoded";
}

// A rebuild leaves its mark on the mix view: the seconds it computes from the new track.
TEST_F(MixEndToEndTest, SourcesAndParametersRebuildTheMixOnlyWhenTheyChangeIt) {
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"制作合成伴音音量调整", "6"}, {"制作合成制作音量调整", "-6"}, {"制作合成制作广告开始时间", "1"},
           {"制作合成制作广告间隔时间", "1"}, {"制作广告完成音乐结束时间", "1"}, {"制作广告重复次数", "1"}}) {
    Setting(key, value);
  }
  StartWithSources();
  const auto rebuilt = [&] {
    const bool was = MixView().seconds != -1;
    MixView().seconds = -1;
    return was;
  };
  MixView().seconds = -1;

  // One block of music is no track: nothing is built.
  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "short", 0.02, 200, 0.25), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 10);
  EXPECT_FALSE(rebuilt());

  // A voice without music only goes through the voice adjustment.
  mixtest::ShowTrack(*Voice().CurrentView(), Tone(Folder(), "voice", 2, 1000, 0.5), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 20);
  EXPECT_FALSE(rebuilt());
  EXPECT_EQ(m_dlg->Session().StoredSelections().voiceEnd, Voice().CurrentView()->selEnd);

  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "music", 10, 200, 0.25), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 10);
  EXPECT_TRUE(rebuilt());
  EXPECT_EQ(m_dlg->Session().StoredSelections().musicEnd, Music().CurrentView()->selEnd);
  Notify(PN_MIX_SOURCE, 20);
  EXPECT_TRUE(rebuilt());

  // An edit that ended where it began changes nothing; a moved selection is mixed and stored.
  Notify(PN_MIX_SOURCE, 41);
  EXPECT_FALSE(rebuilt());
  Music().CurrentView()->selStart = 40;
  Notify(PN_MIX_SOURCE, 41);
  EXPECT_TRUE(rebuilt());
  EXPECT_EQ(m_dlg->Session().StoredSelections().musicStart, 40);
  for (LPARAM moving : {11, 12, 21, 22}) {
    Notify(PN_MIX_SOURCE, moving);
    EXPECT_FALSE(rebuilt()) << moving;
  }

  // A parameter change stores the page's values and hands the gains to the source pages.
  Notify(PN_MIX_SOURCE, 63);
  EXPECT_TRUE(rebuilt());
  EXPECT_EQ(g_nMusicGainDb, 6);
  EXPECT_EQ(g_nVoiceGainDb, -6);
  EXPECT_DOUBLE_EQ(Music().gain, std::pow(10, 6 / 20.0));
  EXPECT_DOUBLE_EQ(Voice().gain, std::pow(10, -6 / 20.0));

  // While the mix plays, its track stays: the rebuild waits for the end of the run.
  Notify(PN_MIX_RUN, 60);
  Notify(PN_MIX_SOURCE, 60);
  EXPECT_FALSE(rebuilt());
  Notify(PN_MIX_RUN, 61);
  EXPECT_TRUE(rebuilt());
  Notify(PN_MIX_RUN, 61);
  EXPECT_FALSE(rebuilt()) << "one rebuild for the waiting request";
}

// A job that runs across a rebuild's format conversions (a preview, a scan) leaves the program
// idle when it ends: the conversions count as jobs of their own and put nothing back.
TEST_F(MixEndToEndTest, AJobRunningAcrossTheConversionsLeavesTheProgramIdleWhenItEnds) {
  StartWithSources();
  std::optional<BusyJob> preview(std::in_place, g_bBusy);
  // At half the output rate, so both tracks are converted.
  mixtest::ShowTrack(*Voice().CurrentView(), Tone(Folder(), "voice", 2, 1000, 0.5, kRate / 2), kRate / 2, 576);
  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "music", 4, 200, 0.25, kRate / 2), kRate / 2, 576);
  Notify(PN_MIX_SOURCE, 10);
  ASSERT_GT(MixView().count, 1) << "the mix was built";
  EXPECT_EQ(g_bBusy, 1) << "the preview still runs";
  preview.reset();
  EXPECT_EQ(g_bBusy, 0);
  EXPECT_EQ(g_bBusy.Jobs(), 0);
}

// The advertisement plays on while a mix parameter changes: the rebuild gives the voice's view new
// tables, and the playback goes on reading the track it started with, its cursor moving on. Freed
// memory is filled with a pattern (the address sanitizer reports the read at once).
TEST_F(MixEndToEndTest, TheAdvertisementPlaysOnWhileAParameterRebuildsTheVoiceTables) {
  mallopt(M_PERTURB, 0xA5);
  struct NoPerturb {
    ~NoPerturb() { mallopt(M_PERTURB, 0); }
  } noPerturb;
  StartWithFakes(kMixPagesWithAdList);
  auto& ads = PageOf<CAdListDlg>(PageRole::ProducedAds);
  const std::string mp3 = Folder() + "/voice.mp3";
  if (!pagestest::MakeProducedMp3(mp3, kRate, 2, 12.0)) GTEST_SKIP() << "sox or lame missing";
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Folder().c_str());
  std::snprintf(g_szProducedAdPath, sizeof g_szProducedAdPath, "%s", mp3.c_str());
  std::snprintf(g_szProducedAdText, sizeof g_szProducedAdText, "%s", "欢迎光临");
  Notify(PN_ADD_PRODUCED_AD, 0);
  ASSERT_TRUE(pagestest::FakeMainWindow::PumpUntil(
      [&] { return ads.VoiceView() != nullptr && ads.VoiceView()->count > 1 && g_pAnalyseDlg == nullptr; }));
  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "music", 20, 200, 0.25), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 10);

  for (int tab = 0; tab < m_dlg->Tabs().GetPageCount() && !ads.IsWindowVisible(); ++tab) {
    m_dlg->Tabs().ShowPage(tab);
    Pump();
  }
  const mydrawview& voice = *ads.VoiceView();
  const std::int32_t* tablesBefore = voice.pcmOffsets.data();
  const int cursorAtStart = voice.cursorX;
  Click(::GetDlgItem(ads.m_hWnd, IDC_ADL_PLAY));
  ASSERT_TRUE(ads.IsPlaying());
  // By the clock: under the sanitizers one pump of the main window takes far longer than a
  // millisecond, and counted pumps would outlast the advertisement.
  const auto pumpFor = [&](int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Pump();
      Sleep(1);
    }
  };
  ASSERT_TRUE(pagestest::FakeMainWindow::PumpUntil([&] { return voice.cursorX > cursorAtStart; }))
      << "the advertisement plays";
  Notify(PN_MIX_SOURCE, 60);
  ASSERT_NE(voice.pcmOffsets.data(), tablesBefore) << "the rebuild replaced the voice's tables";
  pumpFor(100);
  const int cursorAfterRebuild = voice.cursorX;
  EXPECT_TRUE(pagestest::FakeMainWindow::PumpUntil([&] { return voice.cursorX > cursorAfterRebuild; }))
      << "the cursor follows the playback";
  EXPECT_TRUE(ads.IsPlaying());
  Click(::GetDlgItem(ads.m_hWnd, IDC_ADL_STOP));
  ASSERT_TRUE(pagestest::FakeMainWindow::PumpUntil([&] { return !ads.IsPlaying(); }));
  Pump();
  EXPECT_EQ(g_bBusy.Jobs(), 0);
}

// The voice adjustment, which every build of the mix runs, hands the input a test queued to the
// program while the build is under way: the user's moves wait until the build returns.
struct InputDuringBuild {
  static inline std::function<void()> input;
  static inline int (*change)(short*, int, BYTE) = nullptr;
  static int Change(short* pcm, int bytes, BYTE draw) {
    if (auto queue = std::exchange(input, nullptr)) queue();
    return change(pcm, bytes, draw);
  }
};

// The value a parameter's label shows ("30秒", "2次").
int Shown(CMixOutputPage& page, UINT label) {
  char text[32] = {};
  ::GetWindowTextA(::GetDlgItem(page.m_hWnd, static_cast<int>(label)), text, sizeof text);
  return std::atoi(text);
}

// While a long music is built into the mix, the user moves the interval slider with the mouse and
// the repeats slider with the keys, and presses "合成". The file is the mix the page shows: voices
// at start + k × (voice + interval) and its length start + n × voice + (n − 1) × interval + tail.
TEST_F(MixEndToEndTest, SliderMovesDuringABuildAreWhatIsMixed) {
  StartWithSources();
  // At half the output rate, so that each build converts the music.
  mixtest::ShowTrack(*Music().CurrentView(), Tone(Folder(), "music", 60, 200, 0.25, kRate / 2), kRate / 2,
                     576);
  mixtest::ShowTrack(*Voice().CurrentView(), Tone(Folder(), "voice", 2, 1000, 0.5), kRate, kSamplesPerBlock);
  Notify(PN_MIX_SOURCE, 20);
  ShowMixTab();
  ASSERT_NE(g_Brevix.change, nullptr);
  InputDuringBuild::change = g_Brevix.change;
  g_Brevix.change = &InputDuringBuild::Change;
  struct Restore {
    ~Restore() {
      g_Brevix.change = InputDuringBuild::change;
      InputDuringBuild::input = nullptr;
    }
  } restore;
  const auto screen = [&](UINT id, int x, int y) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(Mix().m_hWnd, static_cast<int>(id)), &r);
    return POINT{r.left + x, y < 0 ? (r.top + r.bottom) / 2 : r.top + y};
  };
  const auto thumbOf = [&](UINT id) {
    RECT t{};
    ::SendMessageA(::GetDlgItem(Mix().m_hWnd, static_cast<int>(id)), TBM_GETTHUMBRECT, 0,
                   reinterpret_cast<LPARAM>(&t));
    return t;
  };
  InputDuringBuild::input = [&] {
    DWORD time = GetTickCount() + 100000;
    const auto click = [&](POINT p) { TestInputClick(p.x, p.y, 0, time += 5000); };
    // A click on the interval slider's channel right of the thumb pages it up by 20.
    click(screen(IDC_MIX_INTERVAL_SLIDER, thumbOf(IDC_MIX_INTERVAL_SLIDER).right + 12, -1));
    // The repeats slider takes the keys with a click on its thumb, and one step down.
    const RECT repeats = thumbOf(IDC_MIX_REPEATS_SLIDER);
    click(screen(IDC_MIX_REPEATS_SLIDER, (repeats.left + repeats.right) / 2,
                 (repeats.top + repeats.bottom) / 2));
    TestInputKey(VK_LEFT, true);
    TestInputKey(VK_LEFT, false);
    click(screen(IDC_MIX_ENCODE, 20, -1));
  };
  // The music chosen: its build takes the moves and the press.
  Notify(PN_MIX_SOURCE, 10);
  ASSERT_FALSE(InputDuringBuild::input) << "the build ran no voice adjustment";
  // The box ends the encoding of a 50-s mix.
  ASSERT_TRUE(testwait::Until([&] { return !Boxes().empty(); }, [&] { testpump::PumpTranslated(); },
                              testwait::kWholeEncodingLimit));
  ASSERT_EQ(Boxes()[0].caption, Gb("广告制作合成操作"));
  ::RedrawWindow(Mix().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ASSERT_TRUE(PlatformSaveWindowPng(Mix().m_hWnd, Artifact("mix-page-after-moves.png").c_str()));

  const int start = Shown(Mix(), IDC_MIX_START_VALUE), interval = Shown(Mix(), IDC_MIX_INTERVAL_VALUE);
  const int repeats = Shown(Mix(), IDC_MIX_REPEATS_VALUE), tail = Shown(Mix(), IDC_MIX_TAIL_VALUE);
  ASSERT_EQ(interval, 30) << "the page shows the interval paged up";
  ASSERT_EQ(repeats, 2) << "the page shows one repeat less";
  for (const MixParamControl& c : MixParamControls()) {
    EXPECT_EQ(Shown(Mix(), c.edit), Shown(Mix(), c.label)) << "the number box beside label " << c.label;
  }
  std::vector<fs::path> mp3s;
  for (const auto& e : fs::directory_iterator(Folder())) {
    if (e.path().extension() == ".mp3") mp3s.push_back(e.path());
  }
  ASSERT_EQ(mp3s.size(), 1u);
  const Decoded d = DecodeMp3(mp3s[0].string());
  constexpr double kVoice = 2;
  EXPECT_NEAR(d.Seconds(), start + repeats * kVoice + (repeats - 1) * interval + tail, 0.2);
  for (int k = 0; k < repeats; ++k) {
    const double at = start + k * (kVoice + interval);
    SCOPED_TRACE("voice " + std::to_string(k) + " at " + std::to_string(at) + " s");
    EXPECT_GT(Level(d, 0, 1000, at + 0.6, at + 1.4), 1000) << "no voice where the page puts it";
    EXPECT_LT(Level(d, 0, 1000, at + kVoice + 1, at + kVoice + 9), 100) << "a voice between";
  }
}

}  // namespace
}  // namespace apptest
