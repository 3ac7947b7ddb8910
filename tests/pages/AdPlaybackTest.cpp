// The produced advertisement's playback through the real wave output into SDL's disk device: what
// is heard is the voice scaled by the mix's gain, the cursor and the texts follow it, and the
// buttons' flags pause and stop it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "PagesTestSupport.h"
#include "pages/AdPlayback.h"
#include "platform/media/Media.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/platform/TempFolder.h"

namespace pagestest {
namespace {

class RecordingPort : public AdPlaybackPort {
 public:
  void ShowStatus(const char* text) override {
    std::lock_guard<std::mutex> lock(m);
    texts.emplace_back(text);
  }
  void MoveCursor(int block) override {
    std::lock_guard<std::mutex> lock(m);
    cursor.push_back(block);
  }
  void ShowPlaying(bool playing) override {
    std::lock_guard<std::mutex> lock(m);
    buttons.push_back(playing);
  }
  void SetBusy(bool busy) override {
    std::lock_guard<std::mutex> lock(m);
    this->busy.push_back(busy);
  }
  std::size_t Moves() {
    std::lock_guard<std::mutex> lock(m);
    return cursor.size();
  }

  std::mutex m;
  std::vector<std::string> texts;
  std::vector<int> cursor;
  std::vector<bool> buttons;
  std::vector<bool> busy;
};

// A stereo tone, loud from its first sample, in blocks of 1152 sample frames, as a scanned MP3 gives them.
struct Tone {
  std::vector<std::int16_t> samples;
  TrackSnapshot track;

  Tone(int rate, double seconds) {
    const int frames = static_cast<int>(rate * seconds);
    for (int i = 0; i < frames; ++i) {
      const auto s = static_cast<std::int16_t>(12000 * std::cos(i * 2 * M_PI * 440 / rate));
      samples.push_back(s);
      samples.push_back(static_cast<std::int16_t>(-s / 2));
    }
    std::vector<std::int32_t> offsets;
    for (int at = 0; at < frames * 4; at += 1152 * 4) offsets.push_back(at);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    track.pcm = std::vector<std::uint8_t>(bytes, bytes + frames * 4);
    track.pcmBytes = frames * 4;
    track.count = static_cast<int>(offsets.size());
    track.srcOffsets = offsets;
    track.pcmOffsets = std::move(offsets);
    track.seconds = static_cast<int>(seconds);
    track.rate = rate;
    track.channels = 2;
  }
};

// The audio system starts once per process, with the driver named then: this program plays into
// SDL's disk driver from the start, into nothing unless a case names its own file.
const bool kDiskAudio = [] {
  return setenv("SDL_AUDIODRIVER", "disk", 1) == 0 && setenv("SDL_DISKAUDIOFILE", "/dev/null", 1) == 0;
}();

class AdPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDiskAudio);
    // The cases after this one play into nothing again.
    env.Set("SDL_DISKAUDIOFILE", folder / "heard.raw");
    if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no wave output device";
  }
  // The sound the device played: its stereo frames without the silences, before the first sound
  // and wherever the device ran dry because a busy machine fed it late. A tone never holds a
  // silent frame for a whole kSilence.
  std::vector<std::int16_t> Heard() {
    constexpr std::size_t kSilence = 32;  // frames
    const std::vector<std::uint8_t> bytes = ReadBytes(folder / "heard.raw");
    std::vector<std::int16_t> samples(bytes.size() / 4 * 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    std::vector<std::int16_t> sound;
    std::size_t silent = 0;  // frames, the run of silence met last
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      if (samples[i] == 0 && samples[i + 1] == 0) {
        ++silent;
        continue;
      }
      if (silent < kSilence && !sound.empty())
        sound.insert(sound.end(), samples.begin() + static_cast<long>(i - 2 * silent),
                     samples.begin() + static_cast<long>(i));
      silent = 0;
      sound.push_back(samples[i]);
      sound.push_back(samples[i + 1]);
    }
    return sound;
  }

  ScopedEnv env;
  TempFolder folder;
  RecordingPort port;
  AdPlayback playback{port};
};

TEST_F(AdPlaybackTest, PlaysTheWholeVoiceScaledByTheGain) {
  Tone tone(22050, 1.5);
  playback.SetGain(0.5);
  ASSERT_TRUE(playback.BeginRun());
  EXPECT_FALSE(playback.BeginRun()) << "one run at a time";
  int result = 1;
  std::thread run([&] { result = playback.Run(tone.track); });
  run.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(playback.IsRunning());

  const std::vector<std::int16_t> heard = Heard();
  ASSERT_GE(heard.size(), tone.samples.size());
  for (std::size_t i = 0; i < tone.samples.size(); i += 97) {
    ASSERT_NEAR(heard[i], tone.samples[i] / 2.0, 1.0) << i;
  }
  // The cursor walks the blocks below the last one, then goes home twice.
  ASSERT_GE(port.cursor.size(), 4u);
  EXPECT_TRUE(std::is_sorted(port.cursor.begin(), port.cursor.end() - 2));
  EXPECT_LT(port.cursor[port.cursor.size() - 3], tone.track.count - 1);
  EXPECT_EQ(port.cursor[port.cursor.size() - 1], 0);
  EXPECT_EQ(port.cursor[port.cursor.size() - 2], 0);
  ASSERT_GE(port.texts.size(), 2u);
  EXPECT_EQ(port.texts.front().rfind("正在播放制作的广告  ", 0), 0u) << port.texts.front();
  EXPECT_NE(port.texts.front().find("秒/1秒"), std::string::npos);
  EXPECT_EQ(port.texts.back(), "制作的广告播放完成，请选择其他功能");
  EXPECT_EQ(port.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(port.buttons, (std::vector<bool>{false}));
}

TEST_F(AdPlaybackTest, PauseHoldsThePlaceAndStopEndsTheRun) {
  Tone tone(22050, 20);
  ASSERT_TRUE(playback.BeginRun());
  std::thread run([&] { playback.Run(tone.track); });
  ASSERT_TRUE(FakeMainWindow::PumpUntil([&] { return port.Moves() >= 3; }));
  EXPECT_TRUE(playback.TogglePause());
  EXPECT_TRUE(playback.IsPaused());
  // The piece in hand may still go out; after that the cursor stands.
  std::size_t moves = port.Moves();
  for (int settled = 0; settled < 50;) {
    Sleep(10);
    settled = port.Moves() == moves ? settled + 1 : 0;
    moves = port.Moves();
  }
  EXPECT_FALSE(playback.TogglePause());
  ASSERT_TRUE(FakeMainWindow::PumpUntil([&] { return port.Moves() > moves; })) << "resumed";
  playback.StopAndWait();
  run.join();
  EXPECT_FALSE(playback.IsRunning());
  EXPECT_FALSE(playback.IsPaused());
  EXPECT_LT(Heard().size(), tone.samples.size() / 2) << "stopped long before the end";
  EXPECT_EQ(port.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(port.texts.back(), "制作的广告播放完成，请选择其他功能");
}

TEST_F(AdPlaybackTest, NothingToPlayEndsAtOnce) {
  Tone tone(22050, 1.5);
  TrackSnapshot empty = tone.track;
  empty.pcm.clear();
  empty.pcmBytes = 0;
  TrackSnapshot brief = tone.track;
  brief.seconds = 0;
  for (const TrackSnapshot& t : {empty, brief}) {
    ASSERT_TRUE(playback.BeginRun());
    EXPECT_EQ(playback.Run(t), -1);
    EXPECT_FALSE(playback.IsRunning());
  }
  EXPECT_EQ(port.buttons, (std::vector<bool>{false, false})) << "the button shows 播放 again";
  EXPECT_TRUE(port.busy.empty());
  EXPECT_TRUE(port.texts.empty());
}

}  // namespace
}  // namespace pagestest
