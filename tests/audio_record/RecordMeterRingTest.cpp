#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "audio/RecordLevelMeter.h"
#include "audio/RecordScopeRing.h"

namespace {

std::vector<std::uint8_t> Pcm(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// 20 ms blocks per channel; a block split over several feeds completes once; each channel has
// its own mean; a mono block gives its mean for both bars.
TEST(RecordLevelMeter, ReportsEachChannelsMeanPerTwentyMilliseconds) {
  RecordLevelMeter meter;
  meter.Setup(8000, 2);  // 160 samples per channel
  ASSERT_EQ(640, meter.BlockBytes());
  std::vector<std::int16_t> samples;
  for (int i = 0; i < 160 * 3; ++i) {
    samples.push_back(static_cast<std::int16_t>(i % 2 ? -1000 : 1000));  // left
    samples.push_back(static_cast<std::int16_t>(i < 160 ? 300 : -8000));  // right
  }
  const std::vector<std::uint8_t> pcm = Pcm(samples);
  std::vector<std::pair<int, int>> reports;
  const auto report = [&](int a, int b) { reports.emplace_back(a, b); };
  meter.Feed(pcm.data(), 500, report);  // not yet a whole block
  EXPECT_TRUE(reports.empty());
  meter.Feed(pcm.data() + 500, static_cast<int>(pcm.size()) - 500 - 100, report);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1000, 300}, {1000, 8000}}), reports);
  meter.Feed(pcm.data() + pcm.size() - 100, 100, report);
  ASSERT_EQ(3u, reports.size());

  meter.Setup(8000, 1);
  reports.clear();
  const std::vector<std::uint8_t> mono = Pcm(std::vector<std::int16_t>(160, -250));
  meter.Feed(mono.data(), static_cast<int>(mono.size()), report);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{250, 250}}), reports);
}

// The loudest block there is, -32768 throughout, must not carry into the sign of the message.
TEST(RecordLevelMeter, AFullScaleBlockFitsTheMessage) {
  RecordLevelMeter meter;
  meter.Setup(8000, 2);
  const std::vector<std::uint8_t> pcm = Pcm(std::vector<std::int16_t>(320, -32768));
  int first = -1;
  int second = -1;
  meter.Feed(pcm.data(), static_cast<int>(pcm.size()), [&](int a, int b) {
    const LPARAM packed = RecordLevelMeter::Pack(a, b);
    EXPECT_GE(packed, 0);
    EXPECT_LT(packed, LPARAM{1} << 31);
    RecordLevelMeter::Unpack(packed, &first, &second);
  });
  EXPECT_EQ(32767, first);
  EXPECT_EQ(32767, second);
  struct Case {
    int a, b;
  };
  for (const Case c : {Case{0, 0}, Case{1, 32767}, Case{12345, 678}, Case{-5, 40000}}) {
    int a = -1, b = -1;
    RecordLevelMeter::Unpack(RecordLevelMeter::Pack(c.a, c.b), &a, &b);
    EXPECT_EQ(std::clamp(c.a, 0, 32767), a);
    EXPECT_EQ(std::clamp(c.b, 0, 32767), b);
  }
}

TEST(RecordScopeRing, HandsBlocksOverInOrderAndNeverOverwritesOneNotTaken) {
  RecordScopeRing ring;
  ring.Reset(64);
  int bytes = 0;
  EXPECT_EQ(nullptr, ring.Peek(&bytes));
  std::vector<std::uint8_t> block(64);
  for (int i = 0; i < RecordScopeRing::kSlots; ++i) {
    block.assign(64, static_cast<std::uint8_t>(i));
    ASSERT_TRUE(ring.Put(block.data(), 64));
  }
  // Full: the scope has not taken the oldest block, so a new one is left out.
  block.assign(64, 99);
  EXPECT_FALSE(ring.Put(block.data(), 64));
  for (int i = 0; i < RecordScopeRing::kSlots; ++i) {
    const std::uint8_t* data = ring.Peek(&bytes);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(64, bytes);
    EXPECT_EQ(i, data[0]);
    ring.Release();
  }
  EXPECT_EQ(nullptr, ring.Peek(&bytes));
  // Fewer than 11 bytes count as nothing to draw.
  ASSERT_TRUE(ring.Put(block.data(), 10));
  EXPECT_EQ(nullptr, ring.Peek(&bytes));
}

// A writer and a reader at full speed: every block the reader sees is whole.
TEST(RecordScopeRing, AReaderOnAnotherThreadSeesOnlyWholeBlocks) {
  RecordScopeRing ring;
  constexpr int kBlock = 4096;
  ring.Reset(kBlock);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<std::uint8_t> block(kBlock);
    for (int n = 1; n <= 20000; ++n) {
      std::memset(block.data(), n & 0xFF, kBlock);
      ring.Put(block.data(), kBlock - (n % 7));
    }
    done = true;
  });
  int seen = 0;
  int torn = 0;
  for (;;) {
    int bytes = 0;
    const std::uint8_t* data = ring.Peek(&bytes);
    if (data == nullptr) {
      if (done) break;
      std::this_thread::yield();
      continue;
    }
    for (int i = 1; i < bytes; ++i) torn += data[i] != data[0];
    ++seen;
    ring.Release();
  }
  writer.join();
  EXPECT_GT(seen, 0);
  EXPECT_EQ(0, torn);
}

}  // namespace
