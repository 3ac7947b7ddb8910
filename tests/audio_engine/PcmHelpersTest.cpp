#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "audio/CubeRoot.h"
#include "audio/WaveHeader.h"
#include "tests/audio_engine/AudioTestFiles.h"

namespace {

TEST(CubeRootTest, ExactAndSignedValues) {
  EXPECT_EQ(CubeRoot(0.0), 0.0);
  EXPECT_FALSE(std::signbit(CubeRoot(0.0)));
  EXPECT_TRUE(std::signbit(CubeRoot(-0.0)));
  EXPECT_NEAR(CubeRoot(-8), -2, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(CubeRoot(1000), 10, 10 * 4 * std::numeric_limits<double>::epsilon());
}

TEST(CubeRootTest, MatchesTheLibraryOverTheKitsRange) {
  for (double x = 128; x < 1e7; x = x * 1.37 + 1) {
    double expected = std::cbrt(x);
    EXPECT_NEAR(CubeRoot(x), expected, expected * 4 * std::numeric_limits<double>::epsilon()) << x;
    EXPECT_NEAR(CubeRoot(-x), -expected, expected * 4 * std::numeric_limits<double>::epsilon()) << x;
  }
  for (double x : {1e-9, 0.3, 1.0, 2.0, 3.0, 1e30}) {
    EXPECT_NEAR(CubeRoot(x), std::cbrt(x), std::cbrt(x) * 4 * std::numeric_limits<double>::epsilon()) << x;
  }
}

TEST(CubeRootTest, ScaleByPowerOfTwo) {
  EXPECT_EQ(ScaleByPowerOfTwo(3, 0), 3);
  EXPECT_EQ(ScaleByPowerOfTwo(3, 1), 6);
  EXPECT_EQ(ScaleByPowerOfTwo(3, 4), 48);
  EXPECT_EQ(ScaleByPowerOfTwo(3, -2), 0.75);
}

TEST(PcmApplyGainTest, ScalesWithoutAWindowAndClamps) {
  std::int16_t pcm[6] = {1000, -1000, 30000, 7, -7, 5};
  PcmApplyGain(pcm, 8, 2, 0.999);  // two frames; no window around 1.0
  EXPECT_EQ(pcm[0], 999);
  EXPECT_EQ(pcm[1], -999);
  EXPECT_EQ(pcm[2], 29970);
  EXPECT_EQ(pcm[3], 6) << "truncated toward zero";
  EXPECT_EQ(pcm[4], -7) << "outside the byte count";
  std::int16_t loud[3] = {30000, -30000, 200};
  PcmApplyGain(loud, sizeof loud, 1, 2.0);
  EXPECT_EQ(loud[0], 32767);
  EXPECT_EQ(loud[1], -32768);
  EXPECT_EQ(loud[2], 400);
  PcmApplyGain(loud, sizeof loud, 0, 2.0);
  EXPECT_EQ(loud[2], 400) << "no channels: untouched";
}

TEST(ReadWaveHeaderTest, FieldsAndErrors) {
  TempFolder folder;
  std::string wav = folder.File("t.wav");
  if (!MakeTone(wav, 0.25, 22050, 1)) GTEST_SKIP() << "sox missing";
  PcmWaveFormat format{};
  int size = ReadWaveHeader(wav.c_str(), &format);
  std::vector<std::uint8_t> bytes = ReadAll(wav);
  EXPECT_EQ(size, static_cast<int>(bytes.size()) - 8);
  EXPECT_EQ(format.wFormatTag, 1);
  EXPECT_EQ(format.nChannels, 1);
  EXPECT_EQ(format.nSamplesPerSec, 22050u);
  EXPECT_EQ(format.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(format.nBlockAlign, 2);
  EXPECT_EQ(format.wBitsPerSample, 16);

  EXPECT_EQ(ReadWaveHeader(folder.File("missing.wav").c_str(), &format), 1);
  WriteAll(folder.File("riff.wav"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'});
  EXPECT_EQ(ReadWaveHeader(folder.File("riff.wav").c_str(), &format), 2);
  WriteAll(folder.File("text.wav"), {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(ReadWaveHeader(folder.File("text.wav").c_str(), &format), 0);
}

}  // namespace
