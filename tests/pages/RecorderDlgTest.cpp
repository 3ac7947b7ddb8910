// The recording dialog as a window of its own, on a sound card made of a fake mixer and SDL's disk
// driver, which plays a file of a known tone into the wave input and writes what is played to a
// file: recording, stopping, listening and saving; the questions before a recording is dropped;
// the input lines; the level bars; its picture.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "audio/MixerInputControl.h"
#include "audio/RecordLevelMeter.h"
#include "audio/RecordSession.h"
#include "common/PrivateNotify.h"
#include "pages/RecorderDlg.h"
#include "platform/base/Module.h"
#include "platform/display/WindowImage.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "skin/paint/SkinColor.h"
#include "tests/encoder/Mp3TestSupport.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/platform_media/FakeMixerCard.h"
#include "tests/support/WaitUntil.h"

namespace pagestest {
namespace {

namespace fs = std::filesystem;

const bool kDiskAudio = [] { return setenv("SDL_AUDIODRIVER", "disk", 1) == 0; }();

constexpr int kRate = 22050;
constexpr double kToneHz = 997;

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::vector<std::int16_t> samples;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::int16_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, 2, 4096, f)) > 0;) samples.insert(samples.end(), buffer, buffer + got);
    std::fclose(f);
  }
  return samples;
}

// Seconds of the sound louder than a whisper, by 10 ms windows.
double LoudSeconds(const std::vector<std::int16_t>& s) {
  constexpr size_t kWindow = kRate / 100;
  int loud = 0;
  for (size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
    double sum = 0;
    for (size_t i = at; i < at + kWindow; ++i) sum += static_cast<double>(s[i]) * s[i];
    loud += std::sqrt(sum / kWindow) > 3000;
  }
  return loud / 100.0;
}

class RecorderDlgTest : public PageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDiskAudio);
    PageTest::SetUp();
    m_card = fake_cards::WithSourceChoice();
    MixerUseCards({m_card});
    g_nRecordSourceCount = 0;
    fs::create_symlink(fs::path(ORV_BIN_DIR) / "libquorbel.so", fs::path(Folder()) / "libquorbel.so");
    ASSERT_EQ(LoadEncoderLibrary(), 0);
    g_nOutputRate = kRate;
    g_nOutputChannels = 1;
    g_nEncodeMode = 0;
    g_nMpegVersion = 1;
    g_nCbrKbps = 64;
    RecordSession::Instance().Discard();
    setenv("SDL_DISKAUDIOFILE", File("card-out.raw").c_str(), 1);
    CardPlays(0.5, 0);
  }

  void TearDown() override {
    if (m_dlg) {
      RecordSession::Instance().Stop();
      if (::IsWindow(m_dlg->m_hWnd)) m_dlg->DestroyWindow();
      m_dlg.reset();
    }
    MixerUseCards({});
    g_nRecordSourceCount = 0;
    PageTest::TearDown();
  }

  // The card's input from now on: silence, then the tone.
  void CardPlays(double silence, double tone) {
    std::vector<std::int16_t> input(static_cast<size_t>(kRate * silence), 0);
    for (int i = 0; i < static_cast<int>(kRate * tone); ++i) {
      input.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * kToneHz * i / kRate)));
    }
    const std::string path = File("card-in.raw");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(input.data(), 2, input.size(), f);
    std::fclose(f);
    setenv("SDL_DISKAUDIOFILEIN", path.c_str(), 1);
  }

  CRecorderDlg& Open() {
    if (m_dlg && ::IsWindow(m_dlg->m_hWnd)) m_dlg->DestroyWindow();
    m_dlg = std::make_unique<CRecorderDlg>();
    const size_t boxes = Boxes().size();
    EXPECT_TRUE(m_dlg->Create(CRecorderDlg::IDD, nullptr));
    // Shown as its modal run would show it, unless it ended while it started.
    if (Boxes().size() == boxes) m_dlg->ShowWindow(SW_SHOW);
    Pump();
    return *m_dlg;
  }
  HWND Item(int id) const { return ::GetDlgItem(m_dlg->m_hWnd, id); }
  std::string ItemText(int id) const {
    char text[512] = {};
    ::GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  bool Ended() const { return !::IsWindowVisible(m_dlg->m_hWnd); }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }

  // Records until the recording holds this many seconds of sound.
  void RecordFor(double seconds) {
    Click(Item(IDC_REC_RECORD));
    RecordSession& session = RecordSession::Instance();
    ASSERT_TRUE(session.Recording());
    const auto wanted = static_cast<std::int64_t>(seconds * kRate * 2);
    ASSERT_TRUE(PumpUntil([&] { return session.RecordedPcmBytes() >= wanted; }));
  }

  std::shared_ptr<FakeMixerCard> m_card;
  std::unique_ptr<CRecorderDlg> m_dlg;
};

TEST_F(RecorderDlgTest, RecordsListensAndSaves) {
  CardPlays(0.5, 2.0);
  m_card->SetRaw("Capture", 21, 21);
  Open();
  ASSERT_FALSE(Ended());
  // The card's inputs, the first chosen, its volume on the slider.
  const HWND lines = Item(IDC_REC_SOURCE);
  ASSERT_EQ(::SendMessageA(lines, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(::SendMessageA(lines, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(g_aRecordSources[0].name, Gb("话筒录音"));
  EXPECT_EQ(::SendMessageA(Item(IDC_REC_VOLUME), TBM_GETRANGEMAX, 0, 0), 65535);
  EXPECT_EQ(::SendMessageA(Item(IDC_REC_VOLUME), TBM_GETPOS, 0, 0), 21845);
  EXPECT_EQ(ItemText(IDC_REC_STATUS), Gb("欢迎使用录音器  请选择功能"));

  // Record: the first input is the card's recording input, the buttons follow the state.
  m_card->SetRaw("Capture", 0, 0);
  ::SendMessageA(Item(IDC_REC_VOLUME), TBM_SETPOS, TRUE, 65535);
  Click(Item(IDC_REC_RECORD));
  RecordSession& session = RecordSession::Instance();
  ASSERT_TRUE(session.Recording());
  EXPECT_EQ(m_card->Item("Input Source"), 0u);
  EXPECT_TRUE(m_card->Switch("Capture"));
  EXPECT_EQ(m_card->Volume("Capture"), 63);
  EXPECT_FALSE(Enabled(IDC_REC_RECORD));
  EXPECT_FALSE(Enabled(IDC_REC_LISTEN));
  EXPECT_TRUE(Enabled(IDC_REC_STOP));
  EXPECT_FALSE(Enabled(IDC_REC_VOLUME));
  EXPECT_EQ(g_bBusy, 1);
  // While the tone comes in: 10 log10 of its mean level, 7639.
  EXPECT_TRUE(PumpUntil([&] { return ItemText(IDC_REC_DB_FIRST) == Gb("38.8dB"); })) << ItemText(IDC_REC_DB_FIRST);
  ASSERT_TRUE(PumpUntil([&] { return session.RecordedPcmBytes() >= 3 * kRate * 2; }));
  EXPECT_TRUE(PumpUntil([&] { return ItemText(IDC_REC_STATUS).find(Gb("正在录音 00:00:0")) == 0; }));
  // Leaving is not possible while it records.
  Click(Item(IDC_REC_RETURN));
  Key(VK_ESCAPE);
  EXPECT_FALSE(Ended());

  Click(Item(IDC_REC_STOP));
  EXPECT_FALSE(RecordSession::Instance().Recording());
  EXPECT_EQ(ItemText(IDC_REC_STATUS), Gb("录音结束"));
  EXPECT_EQ(g_bBusy, 0);
  EXPECT_TRUE(Enabled(IDC_REC_RECORD));
  EXPECT_TRUE(Enabled(IDC_REC_LISTEN));
  EXPECT_FALSE(Enabled(IDC_REC_STOP));
  const std::vector<std::uint8_t> mp3 = RecordSession::Instance().Mp3();
  ASSERT_GT(mp3.size(), 1000u);

  // Listen: the recording plays to the card; Stop does not cut it short.
  Click(Item(IDC_REC_LISTEN));
  EXPECT_EQ(ItemText(IDC_REC_STATUS), Gb("开始播放录音"));
  Click(Item(IDC_REC_STOP));
  ASSERT_TRUE(PumpUntil([&] { return ItemText(IDC_REC_STATUS) == Gb("录音播放完成，请选择其他功能"); }));
  EXPECT_NEAR(LoudSeconds(ReadSamples(File("card-out.raw"))), 2.0, 0.05);
  EXPECT_TRUE(Enabled(IDC_REC_LISTEN));

  // Save: the recording lands in tmp.dat beside the program and the dialog ends.
  Click(Item(IDC_REC_SAVE));
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(m_dlg->Saved());
  std::vector<std::uint8_t> saved;
  if (FILE* f = std::fopen(File("tmp.dat").c_str(), "rb")) {
    std::uint8_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) saved.insert(saved.end(), buffer, buffer + got);
    std::fclose(f);
  }
  EXPECT_EQ(saved, mp3);
  const DecodedPcm decoded = DecodeWithMpg123(saved);
  EXPECT_EQ(decoded.rate, kRate);
  EXPECT_NEAR(LoudSeconds(decoded.samples), 2.0, 0.05);
}

TEST_F(RecorderDlgTest, WithoutInputLinesTheDialogEnds) {
  MixerUseCards({});
  Open();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, Gb("没有发现录音设备，无法录音"));
  EXPECT_EQ(Boxes()[0].caption, Gb("Ardento"));
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(m_dlg->Saved());
}

// A recording is dropped only after a Yes; listening needs at least 10 bytes of it.
TEST_F(RecorderDlgTest, AsksBeforeARecordingIsDropped) {
  Open();
  Click(Item(IDC_REC_LISTEN));
  EXPECT_EQ(ItemText(IDC_REC_STATUS), Gb("欢迎使用录音器  请选择功能")) << "nothing to listen to";
  Click(Item(IDC_REC_RETURN));
  EXPECT_TRUE(Boxes().empty()) << "no recording, no question";
  EXPECT_TRUE(Ended());

  Open();
  RecordFor(0.2);
  Click(Item(IDC_REC_STOP));
  const std::vector<std::uint8_t> kept = RecordSession::Instance().Mp3();
  ASSERT_GT(kept.size(), 10u);

  AnswerBoxesWith(IDNO);
  Click(Item(IDC_REC_RECORD));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, Gb("录音器还有声音，是否放弃Y/N"));
  EXPECT_EQ(Boxes()[0].caption, Gb("Ardento"));
  EXPECT_FALSE(RecordSession::Instance().Recording());
  EXPECT_EQ(RecordSession::Instance().Mp3(), kept);

  Click(Item(IDC_REC_RETURN));
  EXPECT_EQ(Boxes().back().text, Gb("目前录音有部分数据，确认放弃吗(Y/N)"));
  EXPECT_EQ(Boxes().back().caption, Gb("录音音乐合成转换"));
  EXPECT_FALSE(Ended());
  const size_t asked = Boxes().size();
  m_dlg->SendMessage(WM_CLOSE);
  EXPECT_EQ(Boxes().size(), asked + 1);
  EXPECT_FALSE(Ended());
  AnswerBoxesWith(IDYES);
  Click(Item(IDC_REC_RETURN));
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(m_dlg->Saved());
}

// Six level messages change the dB values once; every one redraws the bars, a full-scale level
// fills its bar.
TEST_F(RecorderDlgTest, LevelMessagesDrawTheBarsAndTheDecibels) {
  Open();
  for (int i = 0; i < 5; ++i) m_dlg->SendMessage(WM_PRIVATE_NOTIFY, PN_REC_LEVEL, RecordLevelMeter::Pack(32767, 100));
  EXPECT_EQ(ItemText(IDC_REC_DB_FIRST), Gb("00.0dB"));
  m_dlg->SendMessage(WM_PRIVATE_NOTIFY, PN_REC_LEVEL, RecordLevelMeter::Pack(32767, 100));
  EXPECT_EQ(ItemText(IDC_REC_DB_FIRST), Gb("45.2dB"));
  EXPECT_EQ(ItemText(IDC_REC_DB_SECOND), Gb("20.0dB"));
  // No pumping from here: the idle clock would empty the bars.
  m_dlg->SendMessage(WM_PRIVATE_NOTIFY, PN_REC_LEVEL, RecordLevelMeter::Pack(0, 0));
  RECT bar{};
  ::GetClientRect(Item(IDC_REC_BAR_FIRST), &bar);
  HDC dc = ::GetDC(Item(IDC_REC_BAR_FIRST));
  // The peak holds the full level; the second bar held almost nothing.
  EXPECT_EQ(::GetPixel(dc, bar.right - 3, bar.bottom / 2), ColorDarken(g_crThemeShade, 92));
  ::ReleaseDC(Item(IDC_REC_BAR_FIRST), dc);
  m_dlg->SendMessage(WM_PRIVATE_NOTIFY, PN_REC_LEVEL, RecordLevelMeter::Pack(32767, 0));
  dc = ::GetDC(Item(IDC_REC_BAR_FIRST));
  EXPECT_EQ(::GetPixel(dc, bar.right - 3, bar.bottom / 2), g_crThemeText);
  EXPECT_EQ(::GetPixel(dc, 3, bar.bottom / 2), g_crThemeText);
  ::ReleaseDC(Item(IDC_REC_BAR_FIRST), dc);
}

// A window too busy to take the level messages finds one waiting, carrying the newest level,
// however long it was away: the messages do not pile up and the display does not fall behind.
TEST_F(RecorderDlgTest, LevelMessagesDoNotPileUpInTheQueue) {
  CardPlays(0.2, 4.0);
  Open();
  RecordFor(0.1);
  // Away from the queue while a second more of sound is captured.
  const std::int64_t away = RecordSession::Instance().RecordedPcmBytes();
  ASSERT_TRUE(testwait::Until([&] { return RecordSession::Instance().RecordedPcmBytes() >= away + kRate * 2; }));
  // Counted before any is handled: handling a level lets the still running capture post the next.
  std::vector<MSG> queued;
  MSG m;
  while (::PeekMessageA(&m, m_dlg->m_hWnd, WM_PRIVATE_NOTIFY, WM_PRIVATE_NOTIFY, PM_REMOVE)) queued.push_back(m);
  const auto waiting =
      std::count_if(queued.begin(), queued.end(), [](const MSG& q) { return q.wParam == PN_REC_LEVEL; });
  EXPECT_LE(waiting, 1) << "one second of levels comes as 50 messages";
  for (const MSG& q : queued) ::DispatchMessageA(&q);
  Click(Item(IDC_REC_STOP));
}

// build/test-artifacts/recorder.png: a recording running, scope, bars, time and status.
TEST_F(RecorderDlgTest, Picture) {
  CardPlays(0.3, 4.0);
  m_card->SetRaw("Capture", 40, 40);
  Open();
  Click(Item(IDC_REC_FILTER));
  RecordFor(1.5);
  PumpUntil([&] { return ItemText(IDC_REC_STATUS).find(Gb("正在录音 00:00:01")) == 0; });
  Sleep(300);
  Pump();
  ASSERT_TRUE(PlatformSaveWindowPng(m_dlg->m_hWnd, Artifact("recorder.png").c_str()));
  Click(Item(IDC_REC_STOP));
}

}  // namespace
}  // namespace pagestest
