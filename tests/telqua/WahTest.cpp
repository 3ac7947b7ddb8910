// The WaWa's passes against each other and against a step-by-step form kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "telqua/engine/WahBass.h"
#include "tests/telqua/StereoThroughFloats.h"

namespace {

const double kPi = 3.14159265358979323846;

// Chords on both channels, the right a little apart from the left.
std::vector<std::int16_t> Chords(int frames) {
  std::vector<std::int16_t> pcm(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    const double v = 9000 * std::sin(2 * kPi * 180 * t) + 5000 * std::sin(2 * kPi * 2300 * t);
    pcm[2 * static_cast<size_t>(i)] = static_cast<std::int16_t>(v);
    pcm[2 * static_cast<size_t>(i) + 1] =
        static_cast<std::int16_t>(0.7 * v + 3000 * std::sin(2 * kPi * 60 * t));
  }
  return pcm;
}

// The engine's block straight through gives what the float pass gives, through blocks that end
// inside and on the sweep's steps, for the settings' range; where the channels' sweeps have come
// apart it leaves the block to the float passes.
TEST(Wah, InterleavedBlockGivesTheFloatPassSamples) {
  const int blocks[] = {2048, 30, 1, 29, 31, 600, 4096, 7};
  struct Settings {
    int rateTenths, depth, resonance;
  };
  for (const Settings& s : {Settings{25, 70, 30}, Settings{200, 100, 1}, Settings{1, 0, 250}}) {
    const std::vector<std::int16_t> in = Chords(40000);
    std::vector<std::int16_t> out[2] = {in, in};
    for (int straight : {0, 1}) {
      Wah wah;
      wah.Init(44100);
      wah.Configure(s.rateTenths, s.depth, s.resonance, 44100);
      size_t at = 0;
      for (int b = 0; at < in.size() / 2; ++b) {
        const int n = static_cast<int>(std::min<size_t>(blocks[b % 8], in.size() / 2 - at));
        std::int16_t* p = out[straight].data() + 2 * at;
        at += static_cast<size_t>(n);
        if (straight && wah.ProcessInterleaved(p, n)) continue;
        StereoThroughFloats(p, n, [&](float* l, float* r, int frames) { wah.ProcessPair(l, r, frames); });
      }
    }
    EXPECT_EQ(out[1], out[0]) << s.rateTenths << " " << s.depth << " " << s.resonance;
    EXPECT_NE(out[1], in);
  }

  Wah apart;
  apart.Init(44100);
  std::vector<float> left(100, 1000.0f);
  apart.Process(left.data(), 100, 0);
  std::vector<std::int16_t> block = Chords(64);
  const std::vector<std::int16_t> before = block;
  EXPECT_FALSE(apart.ProcessInterleaved(block.data(), 64));
  EXPECT_EQ(block, before);
}

// One channel of the WaWa as its steps go, each result that is not finite made 0 as it comes.
class ReferenceWah {
 public:
  ReferenceWah(int rateTenths, int depth, int resonance, int channel) {
    phase_ = channel == 0 ? 0.0f : 3.14159274f;
    step_ = static_cast<float>(2 * static_cast<float>(rateTenths * 0.1) * 3.1415927 / 44100);
    depth_ = static_cast<float>(depth * 0.01);
    q_ = static_cast<float>(resonance * 0.1);
  }
  float Run(float in) {
    if (counter_ % 30 == 0) {
      const WahSection s = WahSweepSection(counter_, step_, phase_, 0.3f, depth_, q_);
      b0_ = b2_ = static_cast<float>((1 - s.cw) / 2);
      b1_ = static_cast<float>(1 - s.cw);
      a1_ = static_cast<float>(-2 * s.cw);
      a2_ = static_cast<float>(1 - s.alpha);
      inverseA0_ = static_cast<float>(1 / static_cast<double>(static_cast<float>(1 + s.alpha)));
    }
    ++counter_;
    const float x = in * 3.051850947599719e-05f;
    float y = (b0_ * x + b1_ * x1_ + b2_ * x2_ - a2_ * y2_ - a1_ * y1_) * inverseA0_;
    if (!std::isfinite(y)) y = 0;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return std::min(std::max(y, -1.0f), 1.0f) * 32767.0f;
  }

 private:
  float phase_, step_, depth_, q_;
  std::uint32_t counter_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, inverseA0_ = 1;
};

// A sample that is not a number or infinite (a host's float block) silences its few steps and no
// more: the section starts again from 0 and the rest of the sound comes through as before.
TEST(Wah, ResultThatIsNotFiniteRestartsTheSection) {
  const std::vector<std::int16_t> chords = Chords(3000);
  std::vector<float> left(3000), right(3000);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = chords[2 * i];
    right[i] = chords[2 * i + 1];
  }
  left[100] = std::numeric_limits<float>::quiet_NaN();
  left[1015] = std::numeric_limits<float>::infinity();
  right[2021] = -std::numeric_limits<float>::infinity();
  std::vector<float> want[2] = {left, right};
  for (int ch = 0; ch < 2; ++ch) {
    ReferenceWah reference(25, 70, 30, ch);
    for (float& v : want[ch]) v = reference.Run(v);
  }
  Wah wah;
  wah.Init(44100);
  wah.Configure(25, 70, 30, 44100);
  for (size_t at = 0; at < left.size(); at += 1000)
    wah.ProcessPair(left.data() + at, right.data() + at, 1000);
  EXPECT_EQ(left, want[0]);
  EXPECT_EQ(right, want[1]);
  EXPECT_GT(std::fabs(left[2990]) + std::fabs(right[2990]), 100.0f);
}

}  // namespace
