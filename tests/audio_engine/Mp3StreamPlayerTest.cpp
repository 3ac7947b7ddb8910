#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/Mp3FileInfo.h"
#include "audio/Mp3StreamPlayer.h"
#include "platform/base/Threads.h"
#include "tests/audio_engine/AudioTestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;

// The owner's run of an MP3 clip, as the clip pages do it.
struct Mp3Run {
  Mp3StreamPlayer& player;
  std::atomic<bool> paused{false};
  std::atomic<long> decodedBytes{0};
  std::atomic<long> fedBytes{0};
  std::atomic<long> feeds{0};
  std::atomic<long> pausedRounds{0};  // rounds the run has waited in a pause
  int firstFrame = 0;

  static void Count(void* context, std::uint8_t*, int bytes) {
    static_cast<Mp3Run*>(context)->decodedBytes += bytes;
  }

  int Play(const std::string& path) {
    int bitrate, frameLength, rate = 0, channels = 0, mode, copyright, original, vbr, spf, frames;
    unsigned length;
    char time[32];
    if (Mp3ReadFileInfo(path.c_str(), &bitrate, &frameLength, &rate, &channels, &mode, &length, time,
                        &copyright, &original, &vbr, &spf, &frames) != 0) {
      return -1;
    }
    if (player.OpenPlayback(Mp3StreamPlayer::Pcm16Format(rate, channels)) != 0) return -11;
    int offset = 0, vbrKind = 0;
    int kind = Mp3ProbeVersion(path.c_str(), &offset, &vbrKind);
    player.m_pfnDecoded = &Count;
    player.m_pDecodedContext = this;
    player.m_bPlaying = 1;
    player.BeginRun(kind);
    FILE* f = std::fopen(path.c_str(), "rb");
    firstFrame = offset;
    std::fseek(f, offset, SEEK_SET);
    const int chunk = rate > 31999 ? 768 : 384;
    std::uint8_t buffer[768];
    while (player.m_bPlaying == 1) {
      if (paused) {
        ++pausedRounds;
        Sleep(10);
        continue;
      }
      int n = static_cast<int>(std::fread(buffer, 1, chunk, f));
      if (n > 0) player.FeedMp3Stream(buffer, n, kind, vbrKind);
      fedBytes += n;
      ++feeds;
      if (n < chunk) break;
    }
    std::fclose(f);
    player.ClosePlayback();
    player.EndRun(kind);
    return 0;
  }
};

class Mp3StreamPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    folder_ = new TempFolder;
    std::string wav = folder_->File("t.wav");
    std::string longWav = folder_->File("long.wav");
    std::string mono = folder_->File("mono.wav");
    ready_ = MakeTone(wav, 1) && MakeTone(longWav, 6) && MakeTone(mono, 1, 22050, 1) &&
             Encode(wav, folder_->File("cbr.mp3"), "-b 128") &&
             Encode(wav, folder_->File("vbr.mp3"), "-V 4") &&
             Encode(mono, folder_->File("mpeg2.mp3"), "-b 32 -m m") &&
             Encode(longWav, folder_->File("long.mp3"), "-b 128");
  }
  static void TearDownTestSuite() { delete folder_; }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "sox or lame missing";
    if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no wave output device";
  }
  static std::string File(const char* name) { return folder_->File(name); }

  static TempFolder* folder_;
  static bool ready_;
};
TempFolder* Mp3StreamPlayerTest::folder_ = nullptr;
bool Mp3StreamPlayerTest::ready_ = false;

TEST_F(Mp3StreamPlayerTest, PlaysFilesToTheEndThroughBothDecoders) {
  struct Case {
    const char* file;
    int blocks;
    double seconds;
    int bytesPerSecond;
  };
  // One second each: MPEG-1 through the own decoder, MPEG-2 through the decoder kit.
  const Case cases[] = {{"cbr.mp3", 36, 1, 176400}, {"vbr.mp3", 18, 1, 176400}, {"mpeg2.mp3", 36, 1, 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Mp3StreamPlayer player(c.blocks);
    Mp3Run run{player};
    auto start = Clock::now();
    ASSERT_EQ(run.Play(File(c.file)), 0);
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(run.fedBytes, static_cast<long>(ReadAll(File(c.file)).size()) - run.firstFrame);
    // Everything but the carried last frame (and the encoder's padding) is decoded and played.
    EXPECT_NEAR(static_cast<double>(run.decodedBytes) / c.bytesPerSecond, c.seconds, 0.12);
    EXPECT_GT(took, 0.6) << "the device plays in real time";
    EXPECT_EQ(player.m_hWaveOut, nullptr);
    EXPECT_EQ(player.m_pBlocks, nullptr);
    EXPECT_EQ(player.m_splitter.m_nSync, 0);
  }
}

TEST_F(Mp3StreamPlayerTest, PauseStopsFeedingAndStopEndsAtOnce) {
  Mp3StreamPlayer player;
  Mp3Run run{player};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    run.Play(File("long.mp3"));
    done = true;
  });
  // A failed assertion leaves the test with the run stopped and its thread joined.
  struct Ender {
    std::thread& worker;
    Mp3Run& run;
    ~Ender() {
      if (!worker.joinable()) return;
      run.paused = false;
      run.player.m_bPlaying = 0;
      worker.join();
    }
  } ender{worker, run};
  ASSERT_TRUE(testwait::Until([&] { return run.decodedBytes > 0 || done; }));
  ASSERT_FALSE(done);
  run.paused = true;
  // Once the run waits in the pause, the feed that was under way has ended.
  ASSERT_TRUE(testwait::Until([&] { return run.pausedRounds > 0; }));
  const long before = run.decodedBytes;
  const long rounds = run.pausedRounds;
  ASSERT_TRUE(testwait::Until([&] { return run.pausedRounds >= rounds + 20; }));
  EXPECT_EQ(run.decodedBytes, before) << "nothing is fed while paused";
  EXPECT_FALSE(done);
  run.paused = false;
  ASSERT_TRUE(testwait::Until([&] { return run.decodedBytes > before || done; }));
  EXPECT_GT(run.decodedBytes, before);

  // The device is held, so none of the queued blocks can play: a stop that waited for them to play
  // out would never end. The ring holds under half a second; the rest of the file is not fed.
  HWAVEOUT device = player.m_hWaveOut;
  waveOutPause(device);
  const long feedsAtStop = run.feeds;
  player.m_bPlaying = 0;
  const bool ended = testwait::Until([&] { return done.load(); });
  if (!ended) waveOutRestart(device);
  worker.join();
  EXPECT_TRUE(ended) << "the stop waited for the queued blocks";
  EXPECT_LE(run.feeds - feedsAtStop, 1) << "only the feed under way ends";
  EXPECT_LT(run.fedBytes, static_cast<long>(ReadAll(File("long.mp3")).size()) - run.firstFrame);
  EXPECT_EQ(player.m_hWaveOut, nullptr);
}

// The owner raises the run flag before the run's thread starts; a stop given before the thread
// begins its run holds, so the feed ends at once.
TEST_F(Mp3StreamPlayerTest, AStopBeforeTheRunBeginsHolds) {
  for (int kind : {0, 1}) {
    Mp3StreamPlayer player;
    player.m_bPlaying = 1;
    ASSERT_EQ(player.OpenPlayback(Mp3StreamPlayer::Pcm16Format(44100, 2)), 0);
    player.m_bPlaying = 0;  // the stop button, as the thread starts
    player.BeginRun(kind);
    EXPECT_EQ(player.m_bPlaying, 0) << kind;
    player.EndRun(kind);
    player.ClosePlayback();
  }
}

TEST_F(Mp3StreamPlayerTest, QueuePcmWritesFullBlocksAndCloseCountsThemBack) {
  for (int blocks : {18, 36}) {
    SCOPED_TRACE(blocks);
    Mp3StreamPlayer player(blocks);
    ASSERT_EQ(player.OpenPlayback(Mp3StreamPlayer::Pcm16Format(44100, 2)), 0);
    EXPECT_EQ(player.m_nFreeBlocks, blocks);
    player.m_bPlaying = 1;
    std::vector<std::uint8_t> pcm(3 * 2048 + 100, 1);
    player.QueuePcm(pcm.data(), static_cast<int>(pcm.size()));
    EXPECT_EQ(player.m_nCurBlock, 3);
    EXPECT_EQ(player.m_pBlocks[3].dwUser, 100u);
    EXPECT_LE(player.m_nFreeBlocks, blocks);
    EXPECT_EQ(player.ClosePlayback(), 0);
    EXPECT_EQ(player.m_hWaveOut, nullptr);
    EXPECT_EQ(player.ClosePlayback(), 0) << "closing twice is harmless";
  }
}

TEST_F(Mp3StreamPlayerTest, LastPartialBlockIsPlayedAtTheEndOfARunOnly) {
  for (int running : {1, 0}) {
    SCOPED_TRACE(running);
    Mp3StreamPlayer player;
    ASSERT_EQ(player.OpenPlayback(Mp3StreamPlayer::Pcm16Format(44100, 2)), 0);
    player.m_bPlaying = 1;
    std::vector<std::uint8_t> pcm(100, 1);
    player.QueuePcm(pcm.data(), static_cast<int>(pcm.size()));
    ASSERT_EQ(player.m_nFreeBlocks, 36) << "a partial block waits";
    player.m_bPlaying = static_cast<std::uint8_t>(running);
    // The device is paused so that a written block stays out of the ring until it is seen.
    HWAVEOUT device = player.m_hWaveOut;
    waveOutPause(device);
    std::atomic<bool> closing{true};
    std::atomic<int> lowest{36};
    std::thread watcher([&] {
      while (closing && lowest == 36) lowest = player.m_nFreeBlocks.load();
      waveOutRestart(device);
    });
    EXPECT_EQ(player.ClosePlayback(), 0);
    closing = false;
    watcher.join();
    EXPECT_EQ(lowest, running ? 35 : 36);
  }
}

TEST_F(Mp3StreamPlayerTest, ClearedRunFlagDropsPcm) {
  Mp3StreamPlayer player;
  ASSERT_EQ(player.OpenPlayback(Mp3StreamPlayer::Pcm16Format(44100, 2)), 0);
  player.m_bPlaying = 0;
  std::vector<std::uint8_t> pcm(10 * 2048, 1);
  player.QueuePcm(pcm.data(), static_cast<int>(pcm.size()));
  EXPECT_EQ(player.m_nCurBlock, 0);
  EXPECT_EQ(player.m_nFreeBlocks, 36);
  EXPECT_EQ(player.ClosePlayback(), 0);
}

TEST_F(Mp3StreamPlayerTest, UnplayableFormatIsRefused) {
  Mp3StreamPlayer player;
  WAVEFORMATEX bad = Mp3StreamPlayer::Pcm16Format(44100, 2);
  bad.wBitsPerSample = 13;
  bad.wFormatTag = 0x55;
  EXPECT_EQ(player.OpenPlayback(bad), -11);
  EXPECT_EQ(player.m_pBlocks, nullptr);
  EXPECT_EQ(player.ClosePlayback(), 0);
}

TEST(Mp3StreamPlayerScaleTest, FactorsNearUnityLeavePcmUntouched) {
  struct Case {
    double factor;
    std::int16_t expectLeft;
  };
  const Case cases[] = {{1.0, 1000}, {0.995, 1000}, {1.0599, 1000}, {0.99, 990}, {1.06, 1060}, {2.0, 2000}};
  for (const Case& c : cases) {
    std::int16_t pcm[6] = {1000, 1000, 1000, 1000, 1000, 1000};
    Mp3StreamPlayer::ScaleVolume(pcm, sizeof pcm, 2, c.factor);
    EXPECT_EQ(pcm[0], c.expectLeft) << c.factor;
    EXPECT_EQ(pcm[5], c.expectLeft) << c.factor;
  }
}

TEST(Mp3StreamPlayerScaleTest, ClampsAndScalesOnlyTheFirstTwoChannels) {
  std::int16_t pcm[6] = {30000, -30000, 1000, -7, 7, 1000};
  Mp3StreamPlayer::ScaleVolume(pcm, sizeof pcm, 3, 1.5);
  EXPECT_EQ(pcm[0], 32767);
  EXPECT_EQ(pcm[1], -32768);
  EXPECT_EQ(pcm[2], 1000) << "a third channel is left alone";
  EXPECT_EQ(pcm[3], -10) << "truncated toward zero";
  EXPECT_EQ(pcm[4], 10);
  std::int16_t mono[2] = {100, 100};
  Mp3StreamPlayer::ScaleVolume(mono, sizeof mono, 0, 2.0);
  EXPECT_EQ(mono[0], 100) << "no channels: untouched";
}

}  // namespace
