// The mix page's playback through the real wave output into SDL's disk device: what is heard is
// the mix (through the output effects while they are on), pause holds it without losing or
// repeating a sample, a seek skips to the chosen block's end, stop ends it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "MixTestSupport.h"
#include "pages/MixPlaybackThread.h"
#include "platform/media/Media.h"
#include "program/Globals.h"
#include "tests/clips/ClipsTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace mixtest {
namespace {

class MixPlaybackThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device opens its file anew each time playback starts.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder_ / "heard.raw").c_str(), 1);
    if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no wave output device";
    g_bOutputEffectsOn = 0;
  }
  void TearDown() override {
    g_Telqua.change = nullptr;
    g_bOutputEffectsOn = 0;
  }

  int Play(const MixData& mix) {
    port.track = mix.Track();
    port.flags.running = 1;
    return MixPlaybackThread::Run(port);
  }
  // What this test made the device play, without the silence it plays while nothing is queued.
  std::vector<std::int16_t> Heard() const {
    const std::vector<std::uint8_t> bytes = clipstest::ReadBytes(folder_ / "heard.raw");
    std::vector<std::int16_t> heard;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      std::int16_t frame[2];
      std::memcpy(frame, bytes.data() + i, 4);
      if (frame[0] != 0 || frame[1] != 0) heard.insert(heard.end(), frame, frame + 2);
    }
    return heard;
  }

  TempFolder folder_;
  RecordingPort port;
};

TEST_F(MixPlaybackThreadTest, PlaysTheWholeMixAndEndsInOrder) {
  const MixData mix(11025, 22050);
  ASSERT_EQ(Play(mix), 0);
  EXPECT_EQ(Heard(), mix.Samples(0, static_cast<int>(mix.pcm.size())));
  const std::vector<Notice> expected = {{PN_MIX_RUN, 60}, {PN_MIX_RUN, 61}, {PN_RUN_ENDED, 9999999}};
  EXPECT_EQ(port.Notices(), expected);
  EXPECT_EQ(port.enables, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}))
      << "the play button stays usable: it pauses";
  EXPECT_EQ(port.statuses.back(), MixPlaybackThread::kEndText);
  EXPECT_EQ(port.cursor.back(), 0);
  EXPECT_EQ(port.flags.running, 0);
  EXPECT_EQ(g_bBusy, 0);
}

TEST_F(MixPlaybackThreadTest, TheOutputEffectsChangeWhatIsHeard) {
  g_Telqua.change = [](short* pcm, int bytes) {
    for (int i = 0; i < bytes / 2; ++i) pcm[i] = static_cast<short>(-pcm[i]);
    return bytes;
  };
  g_bOutputEffectsOn = 1;
  const MixData mix(5000, 22050);
  ASSERT_EQ(Play(mix), 0);
  std::vector<std::int16_t> expected = mix.Samples(0, static_cast<int>(mix.pcm.size()));
  for (std::int16_t& s : expected) s = static_cast<std::int16_t>(-s);
  EXPECT_EQ(Heard(), expected);
}

TEST_F(MixPlaybackThreadTest, PauseQueuesNothingAndResumeGoesOnFromTheSamePlace) {
  const MixData mix(11025, 22050);
  std::atomic<bool> paused{false};
  port.onPosition = [&](int position) {
    if (position == 3 * MixPlaybackThread::kReadBytes && !paused) {
      port.flags.paused = 1;
      paused = true;
    }
  };
  std::thread run([&] { Play(mix); });
  while (!paused) std::this_thread::yield();
  const auto moves = [&] {
    std::lock_guard<std::mutex> hold(port.lock);
    return port.positions.size();
  };
  const std::size_t before = moves();
  // However long it is held (a slow machine only makes this weaker), nothing is read meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(moves(), before) << "nothing read while paused";
  port.flags.paused = 0;
  run.join();
  EXPECT_EQ(Heard(), mix.Samples(0, static_cast<int>(mix.pcm.size()))) << "no sample lost or repeated";
}

TEST_F(MixPlaybackThreadTest, ASeekSkipsToTheEndOfTheChosenBlock) {
  const MixData mix(22050, 22050);
  const int target = mix.env.pcmOffsets[15];
  port.onPosition = [&](int position) {
    if (position == MixPlaybackThread::kReadBytes) {
      port.flags.currentBlock = 14;
      port.flags.seekRequest = target;
    }
  };
  ASSERT_EQ(Play(mix), 0);
  std::vector<std::int16_t> expected = mix.Samples(0, MixPlaybackThread::kReadBytes);
  const std::vector<std::int16_t> rest = mix.Samples(target, static_cast<int>(mix.pcm.size()) - target);
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Heard(), expected);
}

TEST_F(MixPlaybackThreadTest, StopEndsTheRunWithoutPlayingOutTheQueue) {
  // Ten seconds, stopped after the first read.
  const MixData mix(220500, 22050);
  port.onPosition = [&](int position) {
    if (position == MixPlaybackThread::kReadBytes) {
      port.flags.running = 0;
      port.player.m_bPlaying = 0;
    }
  };
  ASSERT_EQ(Play(mix), 0);
  EXPECT_LE(Heard().size(), static_cast<std::size_t>(MixPlaybackThread::kReadBytes / 2));
  EXPECT_EQ(port.Notices().back(), (Notice{PN_RUN_ENDED, 9999999}));
  EXPECT_EQ(port.enables.back(), std::make_pair(true, false));
}

TEST_F(MixPlaybackThreadTest, NoMixPlaysNothing) {
  MixData mix(0, 22050);
  EXPECT_EQ(Play(mix), -1);
  EXPECT_TRUE(port.Notices().empty());
  EXPECT_EQ(port.flags.running, 0);
}

}  // namespace
}  // namespace mixtest
