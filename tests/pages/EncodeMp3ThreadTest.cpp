// The mix page's encoding run against an encoder that records what reaches it: the blocks and the
// silence after the mix, the drain, the sync-byte filter, the file written whole under its own
// name only on success, the results and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "MixTestSupport.h"
#include "pages/EncodeMp3Thread.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "tests/clips/ClipsTestSupport.h"
#include "tests/platform/SmallDisk.h"
#include "tests/platform/TempFolder.h"

namespace mixtest {
namespace {

// One encoder block in bytes: 1152 stereo frames are 2304 16-bit samples, 4608 bytes.
constexpr int kBlockBytes = 2304 * 2;
// Stereo frames in one encoder block.
constexpr int kBlock = 1152;

// Names only, not recursive; a missing folder makes directory_iterator throw, which gtest reports
// as a failed test.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// The globals are shared by every test in the process, so SetUp starts each test from 44100 Hz
// stereo output, mode 0 and effects off, and TearDown clears the effects hook and switch that one
// test sets.
class EncodeMp3ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nOutputRate = 44100;
    g_nOutputChannels = 2;
    g_nEncodeMode = 0;
    g_bOutputEffectsOn = 0;
    // Each test writes into its own temporary folder, so the file checks can count everything the
    // folder holds.
    port.outputPath = folder / "mix.mp3";
  }
  void TearDown() override {
    g_Telqua.change = nullptr;
    g_bOutputEffectsOn = 0;
  }

  // Run returns 0 once a run has started, whatever its outcome, which arrives through the port's
  // results; a refused run returns a negative number instead.
  int Run(const MixData& mix) {
    port.track = mix.Track();
    port.flags.running = 1;  // the page claims the run before it starts the thread
    return EncodeMp3Thread::Run(port, encoder.Api());
  }

  TempFolder folder;
  RecordingPort port;
  FakeEncoder encoder;
};

// 2 * 1152 + 576 frames give calls of 2304, 2304 and 1152 samples.
TEST_F(EncodeMp3ThreadTest, EveryBlockReachesTheEncoderAndTheLastCarriesSilenceAfterTheMix) {
  // Two whole encoder blocks and half of a third.
  const MixData mix(2 * kBlock + 576);
  ASSERT_EQ(Run(mix), 0);

  ASSERT_EQ(encoder.calls.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(encoder.calls[k].samples, 2304);
    EXPECT_EQ(encoder.calls[k].block, mix.Samples(k * kBlockBytes, kBlockBytes)) << k;
  }
  const FakeEncoder::Call& last = encoder.calls[2];
  EXPECT_EQ(last.samples, 1152) << "only the mix's own samples are counted";
  // 2304 bytes are the 1152 samples of the 576 frames left for the last block.
  const std::vector<std::int16_t> real = mix.Samples(2 * kBlockBytes, 2304);
  EXPECT_TRUE(std::equal(real.begin(), real.end(), last.block.begin()));
  // Samples 1152 to 2303 of the padded block must all be zero.
  EXPECT_TRUE(std::all_of(last.block.begin() + 1152, last.block.end(), [](std::int16_t s) { return s == 0; }))
      << "what lies past the mix is silence, not the previous block";

  // The fake answers until it has nothing more, which takes two end calls after the last encode
  // call.
  EXPECT_EQ(encoder.endCallsAfterLastCode, 2) << "drained after the last block until it had nothing more";
  // The file holds every answer, from encode and end calls, in the order they were produced.
  EXPECT_EQ(clipstest::ReadBytes(port.outputPath), encoder.Answers()) << "every frame, the drained one last";
  EXPECT_EQ(port.Results(), std::vector<LPARAM>{EncodeMp3Thread::kWritten});
  EXPECT_EQ(FilesIn(folder.path()).size(), 1u) << "no temporary file is left";
}

// 1152 frames fill one block exactly, so no empty or padding call follows.
TEST_F(EncodeMp3ThreadTest, AMixOfExactlyOneBlockIsOneCall) {
  const MixData mix(kBlock);
  ASSERT_EQ(Run(mix), 0);
  ASSERT_EQ(encoder.calls.size(), 1u);
  EXPECT_EQ(encoder.calls[0].samples, 2304);
  EXPECT_EQ(port.Results(), std::vector<LPARAM>{EncodeMp3Thread::kWritten});
}

TEST_F(EncodeMp3ThreadTest, TheRunIsAnnouncedMovesItsControlsAndEndsInOrder) {
  const MixData mix(kFramesPerBlock * 40);
  std::vector<BYTE> busyDuring;
  // g_bBusy is sampled inside each encoder call, where the run must hold it at 1.
  encoder.during = [&](int) { busyDuring.push_back(g_bBusy); };
  ASSERT_EQ(Run(mix), 0);

  // Two run notices bracket the result notice, and the run-ended notice comes last.
  const std::vector<Notice> expected = {{PN_MIX_RUN, 60}, {PN_MIX_RESULT, 81}, {PN_MIX_RUN, 61}, {PN_RUN_ENDED, 9999999}};
  EXPECT_EQ(port.Notices(), expected);
  EXPECT_TRUE(std::all_of(busyDuring.begin(), busyDuring.end(), [](BYTE b) { return b == 1; }));
  EXPECT_EQ(g_bBusy, 0);
  EXPECT_EQ(port.flags.running, 0);
  // Controls off with the play button, then on again.
  EXPECT_EQ(port.enables, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
  // One range is set, the PCM size in bytes; the slider then reaches that size before being put
  // back to 0.
  EXPECT_EQ(port.ranges, std::vector<int>{static_cast<int>(mix.pcm.size())});
  EXPECT_EQ(port.positions.back(), 0);
  EXPECT_EQ(port.positions[port.positions.size() - 2], static_cast<int>(mix.pcm.size()));
  EXPECT_EQ(port.cursor.back(), 0);
  // The cursor only moves forward during the run; its last entry, the reset to 0, is left out of
  // the order check.
  EXPECT_TRUE(std::is_sorted(port.cursor.begin(), port.cursor.end() - 1));
  // One status text per 19 blocks from block 18 on, naming the output file; then the end text.
  ASSERT_EQ(port.statuses.size(), 3u);
  // rfind from position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(port.statuses[0].rfind("正在编码合成音频 ", 0), 0u);
  EXPECT_NE(port.statuses[0].find(port.outputPath), std::string::npos);
  EXPECT_EQ(port.statuses.back(), EncodeMp3Thread::kEndText);
}

// All rows start from 44100 Hz stereo output with the settings the test sets.
struct ModeCase {
  int mode;
  int init;  // which start the encoder saw: 0 constant, 1 variable, 2 average
  std::vector<int> args;
};

TEST_F(EncodeMp3ThreadTest, TheEncoderIsStartedByTheModeWithTheSettings) {
  g_nMpegVersion = 1;
  g_nCbrKbps = 96;
  g_nVbrQuality = 3;
  g_nVbrMinKbps = 40;
  g_nVbrMaxKbps = 160;
  g_nAbrKbps = 112;
  // Each row gives the rate and constant kbps, then 2 and 1, which match the output channels and
  // g_nMpegVersion here, then the variable quality, minimum and maximum, or the average kbps. Mode
  // 7, outside 0 to 2, gets the same average start as 2.
  const ModeCase cases[] = {
      {0, 0, {44100, 96, 2, 1}},
      {1, 1, {44100, 96, 2, 1, 3, 40, 160}},
      {2, 2, {44100, 96, 2, 1, 112}},
      {7, 2, {44100, 96, 2, 1, 112}},
  };
  const MixData mix(kBlock);
  for (const ModeCase& c : cases) {
    // inits is cleared for each row so each run shows exactly one start; the port and output file
    // are reused.
    encoder.inits.clear();
    g_nEncodeMode = c.mode;
    ASSERT_EQ(Run(mix), 0);
    ASSERT_EQ(encoder.inits.size(), 1u) << c.mode;
    EXPECT_EQ(encoder.inits[0].first, c.init) << c.mode;
    EXPECT_EQ(encoder.inits[0].second, c.args) << c.mode;
  }
}

TEST_F(EncodeMp3ThreadTest, OutputThatDoesNotBeginWithTheSyncByteIsNotKept) {
  const MixData mix(3 * kBlock);
  encoder.answer = [](int k) -> std::vector<std::uint8_t> {
    // Block 1's answer begins with 0x00 instead of 0xFF, so the whole answer is dropped even
    // though a sync byte follows inside it.
    if (k == 1) return {0x00, 0xFF, 0xFB, 0x11};
    return {0xFF, 0xFB, static_cast<std::uint8_t>(k)};
  };
  ASSERT_EQ(Run(mix), 0);
  // Blocks 0 and 2 are kept whole, each with its index as the third byte; nothing of block 1
  // appears.
  const std::vector<std::uint8_t> expected = {0xFF, 0xFB, 0, 0xFF, 0xFB, 2, 0xFF, 0xFB, 0xEE, 0xEE};
  EXPECT_EQ(clipstest::ReadBytes(port.outputPath), expected);
  EXPECT_EQ(port.Results(), std::vector<LPARAM>{EncodeMp3Thread::kWritten});
}

TEST_F(EncodeMp3ThreadTest, TheOutputGrowsPastAnyGuessOfItsSize) {
  // Each 4608-byte block answers with 4000 bytes: far more than 6/10 of the PCM in all.
  encoder.outputBytes = 4000;
  // Each answer is 4000 bytes: 0xFF, then the block's index in every other byte.
  encoder.answer = [](int k) {
    std::vector<std::uint8_t> frame(4000, static_cast<std::uint8_t>(k));
    frame[0] = 0xFF;
    return frame;
  };
  const MixData mix(20 * kBlock);
  ASSERT_EQ(Run(mix), 0);
  EXPECT_EQ(port.Results(), std::vector<LPARAM>{EncodeMp3Thread::kWritten});
  EXPECT_EQ(clipstest::ReadBytes(port.outputPath), encoder.Answers());
  // 20 blocks of PCM are 92160 bytes and six tenths of that is 55296, while the answers alone make
  // 80000; the 4 bytes beyond come from the end calls.
  EXPECT_EQ(clipstest::ReadBytes(port.outputPath).size(), 20u * 4000 + 4);
}

// How a run can fail, what it reports and that no file is left under the output name.
struct FailureCase {
  const char* name;
  std::function<void(FakeEncoder&, RecordingPort&)> arrange;
  LPARAM result;
};

TEST_F(EncodeMp3ThreadTest, FailedAndStoppedRunsReportAndLeaveNoFile) {
  const FailureCase cases[] = {
      {"no output at all",
       [](FakeEncoder& e, RecordingPort&) {
         // Neither encode calls nor end calls give bytes, so there is nothing to write.
         e.answer = [](int) { return std::vector<std::uint8_t>{}; };
         e.endAnswer = {};
       },
       EncodeMp3Thread::kEncodingFailed},
      {"only output without the sync byte",
       [](FakeEncoder& e, RecordingPort&) {
         // Every answer lacks the leading 0xFF, so the filter drops them all.
         e.answer = [](int) { return std::vector<std::uint8_t>{0x12, 0x34}; };
         e.endAnswer = {};
       },
       EncodeMp3Thread::kEncodingFailed},
      {"an encoder error in the middle",
       [](FakeEncoder& e, RecordingPort&) { e.result = [](int k) { return k == 2 ? -1 : 0; }; },
       EncodeMp3Thread::kEncodingFailed},
      {"an encoder that refused its settings",
       [](FakeEncoder& e, RecordingPort&) { e.samplesPerCall = 0; },
       EncodeMp3Thread::kEncodingFailed},
      {"stopped during the run",
       [](FakeEncoder& e, RecordingPort& p) {
         e.during = [&p](int k) {
           // Clearing running during block 1 is the page's stop request; p is captured by
           // reference and outlives the run.
           if (k == 1) p.flags.running = 0;
         };
       },
       EncodeMp3Thread::kStopped},
  };
  // Each case gets a fresh encoder and port but the same output path, so the empty-folder check
  // also shows that no earlier case left a file.
  const MixData mix(6 * kBlock);
  for (const FailureCase& c : cases) {
    FakeEncoder fresh;
    RecordingPort p;
    p.outputPath = port.outputPath;
    c.arrange(fresh, p);
    p.track = mix.Track();
    p.flags.running = 1;
    // A failed or stopped run still returns 0, and what happened arrives as the single result.
    ASSERT_EQ(EncodeMp3Thread::Run(p, fresh.Api()), 0) << c.name;
    EXPECT_EQ(p.Results(), std::vector<LPARAM>{c.result}) << c.name;
    EXPECT_TRUE(FilesIn(folder.path()).empty()) << c.name << ": nothing under the output name, no temporary";
    // The last enable pair puts the controls back on after any outcome.
    EXPECT_EQ(p.enables.back(), std::make_pair(true, true)) << c.name;
    EXPECT_EQ(p.flags.running, 0) << c.name;
    EXPECT_EQ(g_bBusy, 0) << c.name;
  }
}

// An encoding whose file does not fit on the disk reports a failure and leaves nothing there.
TEST_F(EncodeMp3ThreadTest, AnEncodingOntoAFullDiskFailsAndLeavesNoFile) {
  const std::string disk = folder / "disk";
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  port.outputPath = disk + "/mix.mp3";
  encoder.outputBytes = 4000;
  encoder.answer = [](int k) {
    std::vector<std::uint8_t> frame(4000, static_cast<std::uint8_t>(k));
    frame[0] = 0xFF;
    return frame;
  };
  const MixData mix(20 * kBlock);
  // The encoder produces 80000 bytes, far more than the small disk is given; the checks run inside
  // the callback while that disk exists and come back as one text, which is empty when all of them
  // held.
  const SmallDiskRun run = OnASmallDisk(disk, 8192, [&] {
    std::string failures;
    if (Run(mix) != 0) failures += "the run did not start; ";
    const std::vector<LPARAM> results = port.Results();
    if (results.size() != 1 || results[0] == EncodeMp3Thread::kWritten) failures += "no failure was reported; ";
    for (const std::string& name : FilesIn(disk)) failures += name + " was left; ";
    return failures;
  });
  // Where the small disk cannot be set up, the test is skipped with the reason.
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_EQ(run.failures, "");
}

TEST_F(EncodeMp3ThreadTest, TheFileHasNoNameOfItsOwnUntilItIsComplete) {
  // The program's name of the file, and the name it has on the disk.
  port.outputPath = folder / "合成2026年03月05日07时08分09.mp3";
  const std::string onDisk = folder / reinterpret_cast<const char*>(u8"合成2026年03月05日07时08分09.mp3");
  const MixData mix(4 * kBlock);
  // Starts true, so a run that never reaches block 3 fails the check too.
  bool seenDuringRun = true;
  encoder.during = [&](int k) {
    // Block 3 is the last of four, so the final name must still be absent that late in the run.
    if (k == 3) seenDuringRun = std::filesystem::exists(onDisk);
  };
  ASSERT_EQ(Run(mix), 0);
  EXPECT_FALSE(seenDuringRun);
  EXPECT_EQ(clipstest::ReadBytes(onDisk), encoder.Answers());
  EXPECT_EQ(FilesIn(folder.path()).size(), 1u);
}

TEST_F(EncodeMp3ThreadTest, AFolderThatCannotTakeTheFileIsReportedBeforeTheRunStarts) {
  port.outputPath = folder / "missing/mix.mp3";
  const MixData mix(kBlock);
  ASSERT_EQ(Run(mix), 0);
  // The missing subfolder is found before any encoding: a single result notice, no encoder call,
  // and the claim given back.
  EXPECT_EQ(port.Notices(), (std::vector<Notice>{{PN_MIX_RESULT, EncodeMp3Thread::kCannotOpen}}));
  EXPECT_TRUE(encoder.calls.empty());
  EXPECT_EQ(port.flags.running, 0);
}

// The mix's rate and channels, whether encoding is allowed, whether the port has a view, the
// frames in the mix, and the expected return and notices.
struct RefusalCase {
  const char* name;
  int rate;
  int channels;
  bool allowed;
  bool hasView;
  int frames;
  int result;
  std::vector<Notice> notices;
};

TEST_F(EncodeMp3ThreadTest, RunsThatCannotStartReturnWithoutAFile) {
  // -1 for no view or an empty mix; -3 when the mix's rate or channels differ from the 44100 Hz
  // stereo output; -4 when encoding is not allowed, the only refusal that sends a notice.
  const RefusalCase cases[] = {
      {"no view", 44100, 2, true, false, kBlock, -1, {}},
      {"an empty mix", 44100, 2, true, true, 0, -1, {}},
      {"a mix at another rate", 22050, 2, true, true, kBlock, -3, {}},
      {"a mono mix for stereo output", 44100, 1, true, true, kBlock, -3, {}},
      {"a forced upgrade", 44100, 2, false, true, kBlock, -4, {{PN_MIX_RESULT, 10}}},
  };
  for (const RefusalCase& c : cases) {
    FakeEncoder fresh;
    RecordingPort p;
    p.outputPath = port.outputPath;
    MixData mix(c.frames, c.rate);
    mix.channels = c.channels;
    p.track = mix.Track();
    p.hasView = c.hasView;
    p.allowEncoding = c.allowed;
    p.flags.running = 1;
    EXPECT_EQ(EncodeMp3Thread::Run(p, fresh.Api()), c.result) << c.name;
    EXPECT_EQ(p.Notices(), c.notices) << c.name;
    EXPECT_TRUE(fresh.inits.empty()) << c.name;
    EXPECT_TRUE(FilesIn(folder.path()).empty()) << c.name;
    EXPECT_EQ(p.flags.running, 0) << c.name << ": the claim is given back";
  }
}

TEST_F(EncodeMp3ThreadTest, TheOutputEffectsWorkOnTheMixOnlyWhileSwitchedOn) {
  // Static, so the captureless hook below can reach it.
  static std::vector<int> sizes;
  sizes.clear();
  g_Telqua.change = [](short* pcm, int bytes) {
    sizes.push_back(bytes);
    // Halves each sample with truncation toward zero, as the expected values below do.
    for (int i = 0; i < bytes / 2; ++i) pcm[i] = static_cast<short>(pcm[i] / 2);
    return bytes;
  };
  // 1152 + 100 frames give one full block and a last block of 100 stereo frames, 400 bytes.
  const MixData mix(kBlock + 100);
  for (BYTE on : {0, 1}) {
    FakeEncoder fresh;
    RecordingPort p;
    p.outputPath = folder / (on ? "on.mp3" : "off.mp3");
    p.track = mix.Track();
    p.flags.running = 1;
    g_bOutputEffectsOn = on;
    ASSERT_EQ(EncodeMp3Thread::Run(p, fresh.Api()), 0);
    ASSERT_EQ(fresh.calls.size(), 2u);
    std::vector<std::int16_t> expected = mix.Samples(0, kBlockBytes);
    if (on) {
      for (std::int16_t& s : expected) s = static_cast<std::int16_t>(s / 2);
    }
    EXPECT_EQ(fresh.calls[0].block, expected) << int(on);
  }
  // The hook runs only in the second pass, so it sees one full block and then only the last
  // block's 400 mix bytes, not the padded 4608.
  EXPECT_EQ(sizes, (std::vector<int>{kBlockBytes, 400})) << "the effects see the mix's bytes of the last block";
}

TEST_F(EncodeMp3ThreadTest, ASeekContinuesAtTheEndOfTheChosenBlock) {
  const MixData mix(60 * kBlock);
  // srcOffsets[31] is where block 31 starts, which is the end of block 30.
  const int block30End = mix.env.srcOffsets[31];
  encoder.during = [&](int k) {
    // The seek is asked for while block 1 is being encoded, so the next call is the first one it
    // affects.
    if (k != 1) return;
    // As the page does when the position slider is released.
    port.flags.currentBlock = 30;
    port.flags.seekRequest = block30End;
  };
  ASSERT_EQ(Run(mix), 0);
  ASSERT_GE(encoder.calls.size(), 3u);
  // The third call starts at the requested offset, and the request is cleared once served.
  EXPECT_EQ(encoder.calls[2].block, mix.Samples(block30End, kBlockBytes));
  EXPECT_EQ(port.flags.seekRequest, 0);
  // The cursor jumps there and walks on.
  const auto jump = std::find(port.cursor.begin(), port.cursor.end(), 32);
  ASSERT_NE(jump, port.cursor.end());
  EXPECT_TRUE(std::is_sorted(jump, port.cursor.end() - 1));
}

TEST_F(EncodeMp3ThreadTest, PauseHoldsTheRunAndResumeContinuesWhereItStood) {
  const MixData mix(4 * kBlock);
  // Atomic because the encoder thread sets it while the test thread polls it.
  std::atomic<bool> pausedInside{false};
  encoder.during = [&](int k) {
    if (k == 1) {
      port.flags.paused = 1;
      pausedInside = true;
    }
  };
  port.track = mix.Track();
  port.flags.running = 1;
  // The run gets its own thread so the test can watch the pause from outside and lift it.
  std::thread run([&] { EncodeMp3Thread::Run(port, encoder.Api()); });
  while (!pausedInside) std::this_thread::yield();
  // However long it is held, nothing more reaches the encoder.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Block 1 was the second call, and no third came during the 100 ms hold.
  EXPECT_EQ(encoder.calls.size(), 2u);
  port.flags.paused = 0;
  run.join();
  ASSERT_EQ(encoder.calls.size(), 4u);
  // After resuming, the run goes on at block 2, with nothing skipped or repeated.
  EXPECT_EQ(encoder.calls[2].block, mix.Samples(2 * kBlockBytes, kBlockBytes));
  EXPECT_EQ(port.Results(), std::vector<LPARAM>{EncodeMp3Thread::kWritten});
}

}  // namespace
}  // namespace mixtest
