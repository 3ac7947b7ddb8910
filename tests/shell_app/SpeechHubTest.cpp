// The speech codes of the hub: volume, rate and pitch from the speech page's sliders, pause and
// stop, and the text rendered into a WAV clip in the output format.
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/PrivateNotify.h"
#include "platform/base/Path.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "tests/shell_app/HubFixture.h"

namespace apptest {
namespace {

// Every test here starts the hub with fakes and is skipped, not failed, on a system without a
// speech voice, so each test body can assume Voice() has something to return.
class SpeechHubTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    StartWithFakes();
    if (!m_dlg->Speech().HasVoice()) GTEST_SKIP() << "no speech voice on this system";
  }
  SpeechVoice& Voice() { return *m_dlg->Speech().Voice(); }
};

TEST_F(SpeechHubTest, SlidersSetVolumeRateAndPitch) {
  EXPECT_EQ(Voice().GetVolume(), 50) << "start-up's volume";
  // One row per slider move. The expected values show the hub offsets each detail by 10 (volume 30
  // gives 20, pitch 2 gives -8) and holds the rate at 10 (25 gives 10, not 15).
  struct Case {
    WPARAM code;
    LPARAM detail;
    int volume, rate, pitch;
  } const cases[] = {
      {PN_SPEECH_VOLUME, 10, 0, 0, 0},   {PN_SPEECH_VOLUME, 30, 20, 0, 0}, {PN_SPEECH_VOLUME, 110, 100, 0, 0},
      {PN_SPEECH_RATE, 15, 100, 5, 0},   {PN_SPEECH_RATE, 0, 100, -10, 0}, {PN_SPEECH_RATE, 25, 100, 10, 0},
      {PN_SPEECH_PITCH, 17, 100, 10, 7}, {PN_SPEECH_PITCH, 2, 100, 10, -8},
  };
  // The rows run in order on one voice, so a row's untouched fields keep what earlier rows set;
  // reordering the rows changes the expected values.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.detail));
    Notify(c.code, c.detail);
    EXPECT_EQ(Voice().GetVolume(), c.volume);
    EXPECT_EQ(Voice().GetRate(), c.rate);
    EXPECT_EQ(m_dlg->SpeechPitch(), c.pitch);
  }
}

TEST_F(SpeechHubTest, PauseTogglesAndStopEndsThePause) {
  PageOf<FakeSpeechPage>(PageRole::Speech).text = Gb("欢迎光临，全场8折");
  const struct {
    LPARAM command;
    BYTE paused;
  } steps[] = {{1, 0}, {2, 1}, {2, 0}, {2, 1}, {3, 0}, {2, 1}, {1, 0}, {3, 0}};
  for (const auto& step : steps) {
    Notify(PN_SPEECH_COMMAND, step.command);
    EXPECT_EQ(g_bSpeechPaused, step.paused) << "after " << step.command;
  }
}

// A file that cannot be opened reads back as empty, just like an empty file.
std::string ReadBytes(const std::string& gbPath) {
  std::string out;
  if (FILE* f = PlatformFopen(gbPath.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Copies the four bytes as they lie, so the result equals the WAV's little-endian field only on a
// little-endian host. The caller must make sure at + 4 is within the string.
std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// The clip goes into the output folder with a name from the clock, in the output format; while a
// job runs nothing is rendered.
TEST_F(SpeechHubTest, TextRendersIntoAClipUnlessBusy) {
  auto& page = PageOf<FakeSpeechPage>(PageRole::Speech);
  page.text = Gb("新店开业，全场8折");
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Folder().c_str());
  g_nOutputRate = 22050;
  g_nOutputChannels = 1;
  const std::string clip = Folder() + Gb("/TTS2026年03月05日07时08分09秒.wav");

  // The job lives in an optional so it can end between the two requests: the first request meets a
  // running job, the second does not.
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  Notify(PN_SPEECH_COMMAND, 4);
  otherJob.reset();
  EXPECT_TRUE(page.clips.empty());
  EXPECT_TRUE(ReadBytes(clip).empty());

  Notify(PN_SPEECH_COMMAND, 4);
  ASSERT_EQ(page.clips, std::vector<std::string>{clip});
  const std::string wav = ReadBytes(clip);
  // The 44-byte header plus 11025 bytes of samples; this check also keeps the reads at offsets 22
  // and 24 inside the string.
  ASSERT_GT(wav.size(), 44u + 22050u / 2) << "at least a quarter second of speech";
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  // In the canonical WAV header, offset 24 holds the sample rate and offset 22 the channel count.
  EXPECT_EQ(Le32(wav, 24), 22050u);
  EXPECT_EQ(static_cast<int>(wav[22]), 1) << "mono";
  EXPECT_EQ(g_bBusy, 0);
  EXPECT_NE(NoticeText().find(clip), std::string::npos);
  // The output format is global, so the start-up values are put back for the tests that follow.
  g_nOutputRate = 44100;
  g_nOutputChannels = 2;
}

}  // namespace
}  // namespace apptest
