// The decoder's calling interface: slots, batches, capacity, refused frames, and the system's own
// choices (silence for unreachable or damaged main data, the band limit, output rounded to nearest).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "audio/MpaSynthesis.h"
#include "tests/audio_decoder/MpaTestSupport.h"

namespace {

struct Stream {
  std::vector<std::uint8_t> file;
  std::vector<mpadec::FrameSpan> frames;
};

Stream Load(const char* name) {
  Stream s;
  s.file = ReadFileBytes(ConformanceDir() + name + ".bit");
  s.frames = mpadec::CutFrames(s.file);
  return s;
}

void Fill(const Stream& s, std::size_t first, int count, MpaFrameBatch& batch) {
  for (int k = 0; k < count; ++k) {
    const mpadec::FrameSpan& f = s.frames[first + k];
    MpaFrameBatchEntry& e = batch.entries[k];
    std::memset(e.data, 0, sizeof(e.data));
    std::memcpy(e.data, s.file.data() + f.offset, std::min(f.bytes, kMpaBatchFrameBytes));
    e.length = f.bytes;
  }
}

int PcmBytes(const Stream& s) {
  MpaStreamInfo info;
  return MpaDecParseFrame(11, s.file.data() + s.frames[0].offset, 0, &info, 0) ? info.pcmBytesPerFrame : 0;
}

class MpaDecoderBatch : public testing::Test {
 protected:
  void SetUp() override {
    stream_ = Load("l3-compl");
    ASSERT_GE(stream_.frames.size(), 40u);
    pcm_ = PcmBytes(stream_);
    ASSERT_EQ(MpaDecReset(11), 0);
    Fill(stream_, 0, 32, batch_);
    ASSERT_EQ(MpaDecOpen(11, batch_.entries[0].data), 0);
    out_.assign(32 * 4608 + 16, 0xAB);
  }
  void TearDown() override { MpaDecFree(11); }

  Stream stream_;
  int pcm_ = 0;
  MpaFrameBatch batch_;
  std::vector<std::uint8_t> out_;
};

TEST_F(MpaDecoderBatch, DecodesABatchIntoOut) {
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 31, out_.data(), static_cast<int>(out_.size())), 31 * pcm_);
}

TEST_F(MpaDecoderBatch, CountBelowOneWritesNothing) {
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 0, out_.data(), static_cast<int>(out_.size())), 0);
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, -3, out_.data(), static_cast<int>(out_.size())), 0);
  EXPECT_EQ(out_[0], 0xAB);
}

TEST_F(MpaDecoderBatch, OutputMustStayBelowCapacity) {
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 4, out_.data(), 4 * pcm_), -1);
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 4, out_.data(), 4 * pcm_ + 1), 4 * pcm_);
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 4, nullptr, 1 << 20), -1);
}

TEST_F(MpaDecoderBatch, OneInvalidFrameFailsTheBatch) {
  batch_.entries[17].data[2] |= 0xF0;  // bitrate index 15
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 31, out_.data(), static_cast<int>(out_.size())), -1);
}

TEST_F(MpaDecoderBatch, RefusesCallsOutsideTheContract) {
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, kMpaBatchFrames + 1, out_.data(), static_cast<int>(out_.size())),
            -1);
  EXPECT_EQ(MpaDecDecodeFrames(11, nullptr, 1, out_.data(), static_cast<int>(out_.size())), -1);
  EXPECT_EQ(MpaDecDecodeFrames(12, &batch_, 1, out_.data(), static_cast<int>(out_.size())), -1);
  EXPECT_EQ(MpaDecReset(11), 0);  // a reset slot is closed until the next open
  EXPECT_EQ(MpaDecDecodeFrames(11, &batch_, 1, out_.data(), static_cast<int>(out_.size())), -1);
}

TEST(MpaDecoderSlots, SlotNumbersOutsideTheTableAreReturned) {
  EXPECT_EQ(MpaDecReset(12), 12);
  EXPECT_EQ(MpaDecReset(-1), -1);
  EXPECT_EQ(MpaDecFree(12), 12);
  std::uint8_t frame[64] = {0xFF, 0xFB, 0x90, 0x00};
  EXPECT_EQ(MpaDecOpen(12, frame), -2);
  EXPECT_EQ(MpaDecOpen(11, nullptr), -2);
}

// A frame whose main data reach back before anything received gives the zero-filled buffer; the
// frames after it decode once the reservoir holds enough.
TEST(MpaLayer3, MainDataBeforeTheReservoirGiveSilence) {
  const Stream s = Load("l3-compl");
  std::size_t first = 0;
  for (std::size_t i = 1; i < s.frames.size(); ++i) {
    const std::uint8_t* f = s.file.data() + s.frames[i].offset;
    const int mainDataBegin = (f[4] << 1) | (f[5] >> 7);
    if (mainDataBegin > 0 && (f[1] & 1)) {
      first = i;
      break;
    }
  }
  ASSERT_GT(first, 0u);
  MpaFrameBatch batch;
  Fill(s, first, 8, batch);
  ASSERT_EQ(MpaDecReset(11), 0);
  ASSERT_EQ(MpaDecOpen(11, batch.entries[0].data), 0);
  std::vector<std::uint8_t> out(8 * 4608 + 1);
  const int pcm = PcmBytes(s);
  ASSERT_EQ(MpaDecDecodeFrames(11, &batch, 8, out.data(), static_cast<int>(out.size())), 8 * pcm);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + pcm, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::any_of(out.begin() + pcm, out.begin() + 8 * pcm, [](std::uint8_t b) { return b != 0; }));
  MpaDecFree(11);
}

// Side information claiming more big values than its part2_3_length holds: the granule is
// silent rather than noisy.
TEST(MpaLayer3, DamagedGranuleIsSilent) {
  const Stream s = Load("l3-si");
  MpaFrameBatch batch;
  Fill(s, 0, 2, batch);
  std::uint8_t* f = batch.entries[0].data;
  ASSERT_EQ(f[3] >> 6, 3) << "expects a single-channel stream";
  ASSERT_EQ((f[4] << 1) | (f[5] >> 7), 0) << "expects main data in the frame itself";
  std::vector<std::uint8_t> out(2 * 4608 + 1);
  ASSERT_EQ(MpaDecOpen(11, f), 0);
  ASSERT_GT(MpaDecDecodeFrames(11, &batch, 1, out.data(), static_cast<int>(out.size())), 0);
  EXPECT_TRUE(std::any_of(out.begin(), out.begin() + 2304, [](std::uint8_t b) { return b != 0; }));

  // MPEG-1 mono side information: 9 + 5 + 4 bits, then 59 bits per granule.
  const std::size_t sideStart = 8 * (4 + ((f[1] & 1) ? 0 : 2));
  for (int gr = 0; gr < 2; ++gr) {
    const std::size_t g = sideStart + 18 + 59 * gr;
    PokeBits(f, g, 8, 12);        // part2_3_length
    PokeBits(f, g + 12, 288, 9);  // big_values
  }
  ASSERT_EQ(MpaDecOpen(11, f), 0);
  ASSERT_GT(MpaDecDecodeFrames(11, &batch, 1, out.data(), static_cast<int>(out.size())), 0);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 2304, [](std::uint8_t b) { return b == 0; }));
  MpaDecFree(11);
}

// A Layer I frame with only subband 31 allocated: the decoder as shipped never reconstructs it.
TEST(MpaLayer1, HighestSubbandIsNeverReconstructed) {
  MpaFrameBatch batch;
  std::memset(&batch, 0, sizeof(batch));
  std::vector<std::uint8_t> frame;
  BitWriter w(frame);
  w.Put(0xFFFFC0, 24);  // MPEG-1 Layer I, no CRC, 384 kbit/s, 48 kHz
  w.Put(0xC0, 8);       // single channel
  for (int sb = 0; sb < 32; ++sb) w.Put(sb == 31 ? 14 : 0, 4);
  w.Put(0, 6);  // the largest scale factor
  for (int i = 0; i < 12; ++i) w.Put(i % 2 ? 0x7FFF : 0x0001, 15);
  frame.resize(384, 0);
  std::memcpy(batch.entries[0].data, frame.data(), frame.size());
  batch.entries[0].length = 384;
  std::vector<std::uint8_t> out(4608);
  for (int subbands : {31, 32}) {
    MpaDecSetSubbandLimitForTesting(11, subbands);
    ASSERT_EQ(MpaDecOpen(11, batch.entries[0].data), 0);
    ASSERT_EQ(MpaDecDecodeFrames(11, &batch, 1, out.data(), static_cast<int>(out.size())), 768);
    const bool silent = std::all_of(out.begin(), out.begin() + 768, [](std::uint8_t b) { return b == 0; });
    EXPECT_EQ(silent, subbands == 31);
  }
  MpaDecSetSubbandLimitForTesting(11, 31);
  MpaDecFree(11);
}

TEST(MpaSynthesis, SilenceGivesExactZero) {
  MpaSynthesis synthesis;
  synthesis.Reset();
  const float zero[32] = {};
  std::int16_t out[32];
  for (int i = 0; i < 40; ++i) {
    synthesis.Block(zero, out);
    for (std::int16_t s : out) ASSERT_EQ(s, 0);
  }
}

TEST(MpaSynthesis, SamplesAreRoundedToNearestThenClipped) {
  const struct {
    float sum;
    int sample;
  } cases[] = {{40000.7f, 32767}, {-40000.7f, -32768}, {32767.4f, 32767}, {-32768.4f, -32768},
               {-3.9f, -4},       {3.9f, 4},           {-0.2f, 0},        {0.49f, 0},
               {2.5f, 2},         {3.5f, 4},           {-2.5f, -2},       {32766.6f, 32767}};
  for (const auto& c : cases) EXPECT_EQ(MpaToSample(c.sum), c.sample) << c.sum;
}

TEST(MpaSynthesis, FullScaleSineSaturatesWithoutWrapping) {
  const std::vector<std::int16_t> pcm = DecodeFile(ConformanceDir() + "l3-sin1k0db.bit");
  ASSERT_FALSE(pcm.empty());
  EXPECT_NE(std::find(pcm.begin(), pcm.end(), 32767), pcm.end());
  EXPECT_NE(std::find(pcm.begin(), pcm.end(), -32768), pcm.end());
  // A wrapped sample would jump by nearly the full range between neighbours of one channel.
  for (std::size_t i = 2; i < pcm.size(); ++i) ASSERT_LT(std::abs(pcm[i] - pcm[i - 2]), 40000) << i;
}

// Each slot keeps its own state: runs on different slots at once give what they give alone.
TEST(MpaDecoderSlots, ConcurrentRunsOnDifferentSlotsDoNotInterfere) {
  const std::string a = ConformanceDir() + "l3-he_mode.bit";
  const std::string b = ConformanceDir() + "l2-fl10.bit";
  const std::vector<std::int16_t> aloneA = DecodeFile(a, 31, 11);
  const std::vector<std::int16_t> aloneB = DecodeFile(b, 31, 11);
  std::vector<std::int16_t> gotA, gotB, gotA2;
  std::thread t1([&] { gotA = DecodeFile(a, 31, 3); });
  std::thread t2([&] { gotB = DecodeFile(b, 31, 7); });
  std::thread t3([&] { gotA2 = DecodeFile(a, 31, 0); });
  t1.join();
  t2.join();
  t3.join();
  EXPECT_EQ(gotA, aloneA);
  EXPECT_EQ(gotA2, aloneA);
  EXPECT_EQ(gotB, aloneB);
}

}  // namespace
