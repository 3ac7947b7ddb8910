#include <gtest/gtest.h>

#include "MixTestTracks.h"
#include "audio/PcmEnvelope.h"

namespace {

TEST(PcmEnvelope, BlockStartOffsetsAndMeanLevels) {
  // 10 stereo blocks of 4 frames; block j holds left j*100 and right -(j*10).
  std::vector<std::uint8_t> pcm;
  for (int j = 0; j < 10; ++j) {
    const auto block =
        ConstantTrack(4, 2, static_cast<std::int16_t>(j * 100), static_cast<std::int16_t>(-j * 10));
    pcm.insert(pcm.end(), block.begin(), block.end());
  }
  // Two bytes more: a piece shorter than a block makes none.
  pcm.insert(pcm.end(), {7, 7});
  const PcmEnvelope env = BuildPcmEnvelope(pcm, 4, 2);
  EXPECT_EQ(10, env.blocks);
  ASSERT_EQ(10u, env.srcOffsets.size());
  ASSERT_EQ(10u, env.pcmOffsets.size());
  ASSERT_EQ(10u, env.levelL.size());
  ASSERT_EQ(10u, env.levelR.size());
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(j * 16, env.pcmOffsets[static_cast<size_t>(j)]);
    EXPECT_EQ(env.pcmOffsets[static_cast<size_t>(j)], env.srcOffsets[static_cast<size_t>(j)]);
    EXPECT_EQ(j * 100, env.levelL[static_cast<size_t>(j)]);
    EXPECT_EQ(j * 10, env.levelR[static_cast<size_t>(j)]);
  }
}

TEST(PcmEnvelope, DefaultBlockMonoAndFullScale) {
  // No block length: 50 frames. Mono: right level 0. A full-scale negative block keeps 32767.
  auto pcm = ConstantTrack(50 * 3 + 1, 1, -32768, 0);
  const PcmEnvelope env = BuildPcmEnvelope(pcm, 0, 1);
  EXPECT_EQ(3, env.blocks);
  EXPECT_EQ(100, env.pcmOffsets[1]);
  EXPECT_EQ(32767, env.levelL[2]);
  EXPECT_EQ(0, env.levelR[2]);
}

TEST(PcmEnvelope, TrackOfAtMostOneByteHasNoTables) {
  const std::vector<std::uint8_t> one(1);
  const PcmEnvelope env = BuildPcmEnvelope(one, 4, 2);
  EXPECT_EQ(0, env.blocks);
  EXPECT_TRUE(env.pcmOffsets.empty());
}

}  // namespace
