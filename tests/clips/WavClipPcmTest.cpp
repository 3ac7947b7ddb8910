// The PCM a WAV clip gives its view: the samples behind the header, widened to 16 bits when they
// are 8-bit, up to the start of the last block, with offsets that count 16-bit bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "clips/WavClipPcm.h"
#include "tests/clips/ClipsTestSupport.h"
#include "tests/support/WavBytes.h"

namespace {

using clipstest::ScratchFolder;

struct WavClip {
  ClipRecord record{};
  std::vector<std::uint8_t> samples;
};

// A WAV file whose header is followed by `samples` and then `trailer` (bytes that are not sound).
WavClip MakeWav(const ScratchFolder& folder, int bits, std::vector<std::uint8_t> samples,
                const std::vector<std::uint8_t>& trailer = {}) {
  WavClip clip;
  clip.samples = std::move(samples);
  std::vector<std::uint8_t> bytes =
      clipstest::WavHeaderBytes(8000, 1, bits, static_cast<std::uint32_t>(clip.samples.size()));
  bytes.insert(bytes.end(), clip.samples.begin(), clip.samples.end());
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  const std::string path = folder / "clip.wav";
  clipstest::WriteBytes(path, bytes);
  std::strcpy(clip.record.path, path.c_str());
  clip.record.kind = kClipWav;
  clip.record.mode = bits;
  clip.record.size = static_cast<std::int32_t>(clip.samples.size() + 36);
  return clip;
}

PeakIndex EvenBlocks(int blocks, int bytesPerBlock) {
  PeakIndex index;
  for (int b = 0; b < blocks; ++b) index.Append(b * bytesPerBlock, b * bytesPerBlock, 1, 0);
  return index;
}

std::vector<std::uint8_t> Ramp(std::size_t bytes, int step) {
  std::vector<std::uint8_t> v(bytes);
  for (std::size_t i = 0; i < bytes; ++i) v[i] = static_cast<std::uint8_t>(i * step + 3);
  return v;
}

TEST(WavClipPcmTest, SixteenBitSamplesComeFromBehindTheHeaderUpToTheLastBlock) {
  const ScratchFolder folder;
  WavClip clip = MakeWav(folder, 16, Ramp(1600, 7));
  PeakIndex index = EvenBlocks(5, 320);
  std::vector<std::uint8_t> pcm;
  ASSERT_TRUE(LoadWavClipPcm(clip.record, index, &pcm));
  EXPECT_EQ(pcm, std::vector<std::uint8_t>(clip.samples.begin(), clip.samples.begin() + 1280));
  EXPECT_EQ(index.pcmOffsets, (std::vector<std::int32_t>{0, 320, 640, 960, 1280}));
}

TEST(WavClipPcmTest, EightBitSamplesAreWidenedAndTheirOffsetsCountSixteenBitBytes) {
  const ScratchFolder folder;
  WavClip clip = MakeWav(folder, 8, {128, 0, 255, 129, 127, 128, 64, 192});
  PeakIndex index = EvenBlocks(3, 3);
  std::vector<std::uint8_t> pcm;
  ASSERT_TRUE(LoadWavClipPcm(clip.record, index, &pcm));
  ASSERT_EQ(pcm.size(), 12u);
  std::int16_t samples[6];
  std::memcpy(samples, pcm.data(), sizeof samples);
  const std::int16_t expected[6] = {0, -32768, 32512, 256, -256, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(samples[i], expected[i]) << i;
  EXPECT_EQ(index.pcmOffsets, (std::vector<std::int32_t>{0, 6, 12}));
  EXPECT_EQ(index.srcOffsets, (std::vector<std::int32_t>{0, 3, 6}));
}

// The samples lie where the chunks say, whatever comes before and after them; an index that reaches
// past them (made from another file under the same name) gets no more than the samples.
TEST(WavClipPcmTest, SamplesComeFromTheirChunkAndStopAtItsEnd) {
  const ScratchFolder folder;
  const std::vector<std::uint8_t> samples = Ramp(1600, 5);
  const std::string path = folder / "chunks.wav";
  clipstest::WriteBytes(path, wavbytes::Riff({wavbytes::List(5), wavbytes::Data(samples), wavbytes::Format(8000, 1, 16),
                                              wavbytes::List(300)}));
  ClipRecord record{};
  std::strcpy(record.path, path.c_str());
  record.kind = kClipWav;
  record.mode = 16;
  PeakIndex index = EvenBlocks(5, 320);
  std::vector<std::uint8_t> pcm;
  ASSERT_TRUE(LoadWavClipPcm(record, index, &pcm));
  EXPECT_EQ(pcm, std::vector<std::uint8_t>(samples.begin(), samples.begin() + 1280));
  PeakIndex past = EvenBlocks(8, 320);
  ASSERT_TRUE(LoadWavClipPcm(record, past, &pcm));
  EXPECT_EQ(pcm, samples);
}

TEST(WavClipPcmTest, AMissingFileLeavesTheIndexAsItWas) {
  const ScratchFolder folder;
  WavClip clip = MakeWav(folder, 8, Ramp(30, 1));
  std::strcpy(clip.record.path, (folder / "gone.wav").c_str());
  PeakIndex index = EvenBlocks(3, 10);
  std::vector<std::uint8_t> pcm{1, 2};
  EXPECT_FALSE(LoadWavClipPcm(clip.record, index, &pcm));
  EXPECT_TRUE(pcm.empty());
  EXPECT_EQ(index.pcmOffsets, (std::vector<std::int32_t>{0, 10, 20}));
}

}  // namespace
