#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "pcmconvert/vemopcmchange.h"

namespace {

std::vector<std::int16_t> Sine(int rate, int channels, double hz, double amplitude, int frames) {
  std::vector<std::int16_t> pcm(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[static_cast<size_t>(i * channels + c)] =
          static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
  return pcm;
}

// Level of one channel at one frequency (Goertzel), as an amplitude.
double ToneAmplitude(const std::vector<std::int16_t>& pcm, int channels, int channel, int rate, double hz,
                     size_t skipFrames) {
  const double w = 2 * std::numbers::pi * hz / rate;
  double re = 0, im = 0;
  size_t n = 0;
  for (size_t i = skipFrames; i * channels + channel < pcm.size(); ++i, ++n) {
    re += pcm[i * channels + channel] * std::cos(w * static_cast<double>(i));
    im += pcm[i * channels + channel] * std::sin(w * static_cast<double>(i));
  }
  return 2 * std::hypot(re, im) / static_cast<double>(n);
}

// Runs a whole conversion block by block, as the mix builder does, then drains the converter.
std::vector<std::int16_t> Convert(Cvemopcmchange& conv, const std::vector<std::int16_t>& in, int blockBytes,
                                  int capacity) {
  std::vector<unsigned char> out(static_cast<size_t>(capacity));
  std::vector<std::int16_t> result;
  auto append = [&](int r) {
    if (r <= 0) return;
    const auto* p = reinterpret_cast<const std::int16_t*>(out.data());
    result.insert(result.end(), p, p + r / 2);
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  const int total = static_cast<int>(in.size() * 2);
  for (int at = 0; at < total; at += blockBytes) {
    std::vector<unsigned char> block(bytes + at, bytes + std::min(total, at + blockBytes));
    append(conv.pcm_change(block.data(), static_cast<int>(block.size()), out.data(), capacity, true));
  }
  for (int r; (r = conv.pcm_flush(out.data(), capacity)) > 0;) append(r);
  conv.pcm_close();
  return result;
}

TEST(Cvemopcmchange, MonoAt22050BecomesStereoAt44100WithFrequencyAndLevelKept) {
  Cvemopcmchange conv;
  const auto in = Sine(22050, 1, 1000, 10000, 22050);
  const int n = conv.pcm_init(44100.0 / 22050.0, 0, 1, 16);
  ASSERT_GT(n, 0);
  EXPECT_EQ(2, conv.pcm_setch(2));
  EXPECT_EQ(16, conv.pcm_setbit(16));
  const auto out = Convert(conv, in, 4410, n * 6);
  // Every input frame comes out as two stereo frames once the converter is drained.
  EXPECT_NEAR(44100.0 * 2, static_cast<double>(out.size()), 4.0);
  for (int c = 0; c < 2; ++c) {
    EXPECT_NEAR(10000, ToneAmplitude(out, 2, c, 44100, 1000, 2000), 100) << c;
    EXPECT_LT(ToneAmplitude(out, 2, c, 44100, 1100, 2000), 200) << "the tone moved";
  }
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
}

TEST(Cvemopcmchange, DownsamplingKeepsToneAndLength) {
  Cvemopcmchange conv;
  const auto in = Sine(48000, 2, 440, 12000, 48000);
  const int n = conv.pcm_init(8000.0 / 48000.0, 0, 2, 16);
  conv.pcm_setch(2);
  const auto out = Convert(conv, in, 4801, n * 6);  // blocks that split frames
  EXPECT_NEAR(8000.0 * 2, static_cast<double>(out.size()), 4.0);
  EXPECT_NEAR(12000, ToneAmplitude(out, 2, 1, 8000, 440, 400), 150);
}

TEST(Cvemopcmchange, OutputThatDoesNotFitWaitsForTheNextCall) {
  Cvemopcmchange conv;
  conv.pcm_init(1.0, 0, 2, 16);
  conv.pcm_setch(1);
  const std::int16_t stereo[] = {100, 300, -200, -400, 7, 8, 32767, 32767};
  unsigned char out[4];
  EXPECT_EQ(4, conv.pcm_change(reinterpret_cast<unsigned char*>(const_cast<std::int16_t*>(stereo)), 16, out,
                               4, true));
  std::int16_t got[4];
  std::memcpy(got, out, 4);
  EXPECT_EQ(200, got[0]);  // mixed down to the mean of both channels
  EXPECT_EQ(-300, got[1]);
  EXPECT_EQ(4, conv.pcm_change(nullptr, 0, out, 4, true));
  std::memcpy(got + 2, out, 4);
  EXPECT_EQ(8, got[2]);  // 7.5 rounds to the nearest step
  EXPECT_EQ(32767, got[3]);
  EXPECT_EQ(0, conv.pcm_change(nullptr, 0, out, 4, true));
}

TEST(Cvemopcmchange, WidthConversionTable) {
  struct Case {
    int srcBits;
    std::vector<unsigned char> in;
    int outBits;
    std::vector<unsigned char> expected;
  };
  const Case cases[] = {
      {8, {0x80, 0xFF, 0x00}, 16, {0x00, 0x00, 0x00, 0x7F, 0x00, 0x80}},
      {16, {0x00, 0x80, 0xFF, 0x7F}, 8, {0x00, 0xFF}},
      {16, {0x34, 0x12}, 24, {0x00, 0x34, 0x12}},
      {24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, 16, {0x34, 0x12, 0x00, 0x00}},
      {32, {0x00, 0x00, 0x00, 0x80}, 16, {0x00, 0x80}},
  };
  for (const Case& c : cases) {
    Cvemopcmchange conv;
    ASSERT_GT(conv.pcm_init(1.0, 0, 1, c.srcBits), 0);
    ASSERT_EQ(c.outBits, conv.pcm_setbit(c.outBits));
    std::vector<unsigned char> in = c.in, out(64);
    const int r = conv.pcm_change(in.data(), static_cast<int>(in.size()), out.data(), 64, true);
    out.resize(static_cast<size_t>(std::max(r, 0)));
    EXPECT_EQ(c.expected, out) << c.srcBits << " to " << c.outBits;
  }
}

TEST(Cvemopcmchange, RefusesWhatItCannotConvert) {
  Cvemopcmchange conv;
  unsigned char buf[16] = {};
  EXPECT_EQ(-1, conv.pcm_change(buf, 16, buf, 16, true)) << "no run started";
  EXPECT_EQ(-1, conv.pcm_init(0.0, 0, 2, 16));
  EXPECT_EQ(-1, conv.pcm_init(std::nan(""), 0, 2, 16));
  EXPECT_EQ(-1, conv.pcm_init(2.0, 0, 0, 16));
  EXPECT_EQ(-1, conv.pcm_init(2.0, 0, 2, 12));
  ASSERT_GT(conv.pcm_init(2.0, 0, 2, 16), 0);
  EXPECT_EQ(-1, conv.pcm_setch(9));
  EXPECT_EQ(-1, conv.pcm_setbit(7));
}

TEST(Cvemopcmchange, GetChannelPicksLeftOrRightInPlace) {
  Cvemopcmchange conv;
  std::int16_t pcm[] = {1, -1, 2, -2, 3, -3};
  std::int16_t left[3];
  EXPECT_EQ(6, conv.pcm_getch(reinterpret_cast<unsigned char*>(pcm), reinterpret_cast<unsigned char*>(left),
                              12, 2, 0, 16));
  EXPECT_EQ((std::vector<std::int16_t>{1, 2, 3}), std::vector<std::int16_t>(left, left + 3));
  EXPECT_EQ(6, conv.pcm_getch(reinterpret_cast<unsigned char*>(pcm), reinterpret_cast<unsigned char*>(pcm),
                              12, 2, 1, 16));
  EXPECT_EQ((std::vector<std::int16_t>{-1, -2, -3}), std::vector<std::int16_t>(pcm, pcm + 3));
  EXPECT_EQ(0, conv.pcm_getch(reinterpret_cast<unsigned char*>(pcm), reinterpret_cast<unsigned char*>(pcm),
                              12, 2, 2, 16));
}

TEST(Cvemopcmchange, BandFilterPassesTheBandAndCutsBothSides) {
  // The recording noise filter: low-pass at the high cut-off, then high-pass at the low one.
  struct Case {
    double hz;
    double minGain, maxGain;
  };
  const Case cases[] = {{1000, 0.8, 1.1}, {60, 0.0, 0.2}, {9000, 0.0, 0.2}};
  for (const Case& c : cases) {
    Cvemopcmchange conv;
    ASSERT_EQ(0, conv.set_low_filter(3200, 0.5, 22050, 2));
    ASSERT_EQ(0, conv.set_high_filter(300, 0.5, 22050, 2));
    auto pcm = Sine(22050, 2, c.hz, 10000, 22050);
    auto* bytes = reinterpret_cast<unsigned char*>(pcm.data());
    for (int at = 0; at < 22050 * 4; at += 4096) {
      const int n = std::min(4096, 22050 * 4 - at);
      EXPECT_EQ(n, conv.low_filter_data(bytes + at, n, 2, 16));
      EXPECT_EQ(n, conv.high_filter_data(bytes + at, n, 2, 16));
    }
    for (int ch = 0; ch < 2; ++ch) {
      const double gain = ToneAmplitude(pcm, 2, ch, 22050, c.hz, 4000) / 10000;
      EXPECT_GE(gain, c.minGain) << c.hz;
      EXPECT_LE(gain, c.maxGain) << c.hz;
    }
  }
}

TEST(Cvemopcmchange, FilterAboveHalfTheRatePassesUnchanged) {
  Cvemopcmchange conv;
  EXPECT_EQ(-1, conv.set_low_filter(6000, 0.5, 11025, 1));
  auto pcm = Sine(11025, 1, 5000, 8000, 512);
  const auto before = pcm;
  EXPECT_EQ(1024, conv.low_filter_data(reinterpret_cast<unsigned char*>(pcm.data()), 1024, 1, 16));
  EXPECT_EQ(before, pcm);
}

}  // namespace
