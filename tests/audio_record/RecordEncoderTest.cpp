#include <gtest/gtest.h>

#include <vector>

#include "FakeEncoder.h"
#include "audio/RecordCapture.h"
#include "audio/RecordEncoder.h"

namespace {

using fake_encoder::Output;
using fake_encoder::S;

TEST(RecordCaptureBlock, BytesFollowTheFormat) {
  struct Case {
    int rate, channels, bytes;
  };
  const Case cases[] = {
      {44100, 2, 4096}, {44100, 1, 4096}, {22050, 2, 4096}, {22050, 1, 4096}, {11025, 2, 4096},
      {11025, 1, 2048}, {48000, 2, 4096}, {32000, 1, 6144}, {16000, 1, 3072}, {8000, 1, 1536},
      {4000, 1, 1024},  {0, 1, 1024},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, RecordCapture::CaptureBlockBytes(c.rate, c.channels)) << c.rate << " Hz, " << c.channels;
  }
}

TEST(RecordEncoder, StartsTheEncoderByTheSettingsMode) {
  struct Case {
    int mode;
    int kind;
    std::vector<int> args;
  };
  const Case cases[] = {
      {0, 0, {22050, 64, 1, 1}},
      {1, 1, {22050, 64, 1, 1, 3, 40, 96}},
      {2, 2, {22050, 64, 1, 1, 80}},
      {7, 2, {22050, 64, 1, 1, 80}},
  };
  for (const Case& c : cases) {
    RecordEncoder encoder;
    const Mp3EncoderPort port = fake_encoder::Port();
    Mp3EncoderSettings settings{c.mode, 22050, 1, 1, 64, 3, 40, 96, 80};
    ASSERT_TRUE(encoder.Start(port, settings));
    EXPECT_EQ(std::vector<int>{c.kind}, S().initKind) << c.mode;
    EXPECT_EQ(c.args, S().initArgs) << c.mode;
    EXPECT_EQ(16, encoder.BlockBytes());  // two bytes per sample of a call
    EXPECT_EQ(64 * RecordEncoder::kCapacityPerKbps, encoder.Capacity());
  }
  RecordEncoder encoder;
  EXPECT_FALSE(encoder.Start(Mp3EncoderPort{}, Mp3EncoderSettings{}));
}

class RecordEncoderBlocks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(encoder_.Start(fake_encoder::Port(), Mp3EncoderSettings{})); }

  bool Encode(int bytes) {
    std::vector<std::uint8_t> pcm(static_cast<size_t>(bytes), 1);
    return encoder_.EncodeRecordedBlock(pcm.data(), bytes);
  }

  RecordEncoder encoder_;
};

// Whole encoder blocks go with a call's samples, the rest with its own count; the PCM counts.
TEST_F(RecordEncoderBlocks, CutsACapturedBlockIntoEncoderBlocks) {
  ASSERT_TRUE(Encode(16 * 3 + 6));
  EXPECT_EQ((std::vector<int>{8, 8, 8, 3}), S().codeSamples);
  S().codeSamples.clear();
  ASSERT_TRUE(Encode(32));
  EXPECT_EQ((std::vector<int>{8, 8}), S().codeSamples);
  EXPECT_EQ(86, encoder_.RecordedPcmBytes());
}

// Output counts when it is there and begins with a frame's sync byte. An encoder holding samples
// back for its next frame answers 0 and the block goes on; an error ends the block.
TEST_F(RecordEncoderBlocks, KeepsOnlyFramesAndGoesOnPastHeldBackSamples) {
  S().script = {{0}, {10}, {12, 0x49}, {7}, {-1}, {9}};
  ASSERT_TRUE(Encode(16 * 6));
  EXPECT_EQ(5u, S().codeSamples.size());  // the sixth piece follows the error and is not encoded
  EXPECT_EQ(17u, encoder_.Mp3().size());
  EXPECT_EQ(0xFF, encoder_.Mp3()[0]);
  EXPECT_EQ(0xFF, encoder_.Mp3()[10]);
  S().endScript = {{20}, {5}};
  ASSERT_TRUE(encoder_.Finish());
  EXPECT_EQ(42u, encoder_.Mp3().size());
}

// A recording longer than the capacity keeps its first part: a frame that no longer fits ends
// the recording, so a later smaller one cannot follow a gap, and the PCM stops counting.
TEST(RecordEncoder, ARecordingPastItsCapacityKeepsItsFirstPart) {
  RecordEncoder encoder;
  Mp3EncoderPort port = fake_encoder::Port();
  S().outputBytes = 200000;
  Mp3EncoderSettings settings;
  settings.cbrKbps = 1;  // 614400 bytes
  ASSERT_TRUE(encoder.Start(port, settings));
  S().script = {{200000}, {200000}, {200000}, {200000}, {100}};
  std::vector<std::uint8_t> pcm(16, 0);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(encoder.EncodeRecordedBlock(pcm.data(), 16));
  EXPECT_EQ(600000u, encoder.Mp3().size());
  EXPECT_TRUE(encoder.Full());
  EXPECT_EQ(48, encoder.RecordedPcmBytes());
  EXPECT_EQ(4u, S().codeSamples.size());
}

TEST(RecordEncoder, ABufferThatCannotGrowIsReported) {
  RecordEncoder encoder;
  ASSERT_TRUE(encoder.Start(fake_encoder::Port(), Mp3EncoderSettings{}));
  encoder.SetGrow([](std::vector<std::uint8_t>&, size_t) { return false; });
  S().script = {{0}, {10}};
  std::vector<std::uint8_t> pcm(32, 0);
  EXPECT_FALSE(encoder.EncodeRecordedBlock(pcm.data(), 32));
  EXPECT_TRUE(encoder.Mp3().empty());
}

}  // namespace
