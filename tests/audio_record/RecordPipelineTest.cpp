#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "RecordTestSupport.h"
#include "audio/RecordPipeline.h"
#include "common/PrivateNotify.h"
#include "platform/user/User.h"

namespace {

// A window on this thread that keeps the level messages the pipeline posts.
class LevelWindow {
 public:
  LevelWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RecordPipelineLevels";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  ~LevelWindow() { DestroyWindow(hwnd); }
  // The mean of the first channel over every level message waiting.
  std::vector<int> TakeLevels() {
    std::vector<int> levels;
    MSG msg{};
    while (PeekMessageA(&msg, hwnd, WM_PRIVATE_NOTIFY, WM_PRIVATE_NOTIFY, PM_REMOVE)) {
      EXPECT_EQ(PN_REC_LEVEL, msg.wParam);
      int first = 0, second = 0;
      RecordLevelMeter::Unpack(msg.lParam, &first, &second);
      EXPECT_EQ(first, second);  // mono
      levels.push_back(first);
    }
    return levels;
  }
  HWND hwnd = nullptr;
};

struct Heard {
  double scopeRatio = 0;    // RMS of what the scope got over RMS of the input
  double meterRatio = 0;    // the meter's last mean over the input's mean
  double encodedRatio = 0;  // RMS of the decoded recording over RMS of the input
  bool scopeUnchanged = false;
};

// Feeds two seconds of a tone, block by block as the capture hands them over, and looks at what
// the scope, the meter and the encoder each got.
Heard Record(double toneHz, bool filter) {
  constexpr int kRate = 22050;
  RecordPipeline pipeline;
  LevelWindow levels;
  RecordOptions options;
  options.encoder = record_test::RealEncoder();
  options.settings = record_test::Mono22k();
  options.noiseFilter = filter;
  options.onLevel = [window = levels.hwnd](int first, int second) {
    PostMessageA(window, WM_PRIVATE_NOTIFY, PN_REC_LEVEL, RecordLevelMeter::Pack(first, second));
  };
  EXPECT_TRUE(pipeline.Begin(options));
  const std::vector<std::int16_t> input = record_test::Tone(kRate, toneHz, 2.0, 12000);
  const int block = 4096;
  std::vector<std::int16_t> scope;
  bool unchanged = true;
  for (size_t offset = 0; offset + block <= input.size() * 2; offset += block) {
    std::vector<std::uint8_t> bytes(block);
    std::memcpy(bytes.data(), reinterpret_cast<const std::uint8_t*>(input.data()) + offset, block);
    const std::vector<std::uint8_t> original = bytes;
    pipeline.Process(bytes.data(), block);
    int got = 0;
    const std::uint8_t* data = pipeline.ScopeRing().Peek(&got);
    EXPECT_EQ(block, got);
    if (data == nullptr) continue;
    unchanged = unchanged && std::memcmp(data, original.data(), block) == 0;
    const auto* samples = reinterpret_cast<const std::int16_t*>(data);
    scope.insert(scope.end(), samples, samples + got / 2);
    pipeline.ScopeRing().Release();
  }
  pipeline.Finish();
  const std::vector<int> meter = levels.TakeLevels();
  EXPECT_FALSE(meter.empty());
  const DecodedPcm decoded = DecodeWithMpg123(pipeline.Encoder().Mp3());
  EXPECT_EQ(kRate, decoded.rate);
  // Away from the filter's and the codec's start.
  const auto middle = [](const std::vector<std::int16_t>& s) {
    return std::vector<std::int16_t>(s.begin() + s.size() / 4, s.begin() + s.size() * 3 / 4);
  };
  const double inputRms = record_test::Rms(middle(input));
  Heard run;
  run.scopeRatio = record_test::Rms(middle(scope)) / inputRms;
  run.meterRatio = meter.back() / (12000 * 2 / std::numbers::pi);
  run.encodedRatio = record_test::Rms(middle(decoded.samples)) / inputRms;
  run.scopeUnchanged = unchanged;
  return run;
}

// The filter passes the band between the cut-offs (300 to 3200 Hz), and it acts first: the scope,
// the level meter and the encoder all get the filtered sound.
TEST(RecordPipeline, TheNoiseFilterComesBeforeScopeMeterAndEncoder) {
  struct Case {
    double hz;
    bool filter;
    double lowest, highest;
  };
  const Case cases[] = {
      {1000, true, 0.7, 1.05},  // inside the band
      {100, true, 0.0, 0.2},    // below the low cut-off
      {7000, true, 0.0, 0.3},   // above the high cut-off
      {100, false, 0.9, 1.05},  // no filter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hz << " Hz, filter " << c.filter);
    const Heard run = Record(c.hz, c.filter);
    EXPECT_GE(run.scopeRatio, c.lowest);
    EXPECT_LE(run.scopeRatio, c.highest);
    EXPECT_NEAR(run.scopeRatio, run.meterRatio, 0.08);
    EXPECT_NEAR(run.scopeRatio, run.encodedRatio, 0.1);
    // Without the filter the captured PCM goes on unchanged.
    EXPECT_EQ(!c.filter, run.scopeUnchanged);
  }
}

// The encoder library at 22050 Hz mono, nothing else.
RecordOptions Plain() {
  RecordOptions options;
  options.encoder = record_test::RealEncoder();
  options.settings = record_test::Mono22k();
  return options;
}

// Paused, the scope and the meter go on but nothing is recorded.
TEST(RecordPipeline, PausedBlocksAreNotRecorded) {
  RecordPipeline pipeline;
  ASSERT_TRUE(pipeline.Begin(Plain()));
  std::vector<std::uint8_t> block(4096, 0);
  pipeline.Process(block.data(), 4096);
  pipeline.SetPaused(true);
  pipeline.Process(block.data(), 4096);
  int bytes = 0;
  EXPECT_NE(nullptr, pipeline.ScopeRing().Peek(&bytes));
  EXPECT_EQ(4096, pipeline.Encoder().RecordedPcmBytes());
  pipeline.SetPaused(false);
  pipeline.Process(block.data(), 4096);
  EXPECT_EQ(8192, pipeline.Encoder().RecordedPcmBytes());
}

// A recording whose buffer cannot grow stops recording and says so.
TEST(RecordPipeline, ABufferThatCannotGrowEndsTheRecording) {
  RecordPipeline pipeline;
  ASSERT_TRUE(pipeline.Begin(Plain()));
  pipeline.Encoder().SetGrow([](std::vector<std::uint8_t>&, size_t) { return false; });
  const std::vector<std::int16_t> tone = record_test::Tone(22050, 440, 1.0, 8000);
  std::vector<std::uint8_t> bytes(tone.size() * 2);
  std::memcpy(bytes.data(), tone.data(), bytes.size());
  for (size_t offset = 0; offset + 4096 <= bytes.size(); offset += 4096) pipeline.Process(&bytes[offset], 4096);
  EXPECT_TRUE(pipeline.OutOfMemory());
  EXPECT_TRUE(pipeline.Encoder().Mp3().empty());
}

}  // namespace
