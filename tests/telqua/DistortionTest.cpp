// The distortion's pass on the engine's stereo block against its pass on float buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "telqua/engine/DynamicsEffects.h"
#include "tests/telqua/StereoThroughFloats.h"

namespace {

// A chord with loud bursts (the slew limiter and the output's clamp at work) and quiet stretches.
std::vector<std::int16_t> Material(int frames) {
  std::vector<std::int16_t> pcm(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    double v = 7000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 3100 * t);
    if ((i / 5000) % 3 == 1) v *= 4.5;
    if ((i / 5000) % 5 == 4) v *= 0.01;
    const double w = 0.6 * v + 2000 * std::sin(2 * M_PI * 70 * t);
    pcm[2 * static_cast<size_t>(i)] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    pcm[2 * static_cast<size_t>(i) + 1] = static_cast<std::int16_t>(std::clamp(w, -32768.0, 32767.0));
  }
  return pcm;
}

// The engine's block straight through gives what the float pass gives between the engine's
// conversions, across the settings' range and through blocks of any length.
TEST(Distortion, InterleavedBlockGivesTheFloatPassSamples) {
  const int blocks[] = {2048, 1, 37, 4096, 600, 3};
  for (const DistortionSettings& s : {DistortionSettings{}, DistortionSettings{200, 80, 3000, 2000, 9000},
                                      DistortionSettings{32767, 5, 100, 60, 200}}) {
    const std::vector<std::int16_t> in = Material(30000);
    std::vector<std::int16_t> out[2] = {in, in};
    for (int straight : {0, 1}) {
      Distortion d;
      d.Configure(s, 44100, 2);
      size_t at = 0;
      for (int b = 0; at < in.size() / 2; ++b) {
        const int n = static_cast<int>(std::min<size_t>(blocks[b % 6], in.size() / 2 - at));
        std::int16_t* p = out[straight].data() + 2 * at;
        at += static_cast<size_t>(n);
        if (straight) {
          ASSERT_TRUE(d.ProcessInterleaved(p, n));
          continue;
        }
        StereoThroughFloats(p, n, [&](float* l, float* r, int count) { d.ProcessPair(l, r, count); });
      }
    }
    EXPECT_EQ(out[1], out[0]) << s.slewLimit << " " << s.outputGain << " " << s.drive;
    EXPECT_NE(out[1], in);
  }
}

}  // namespace
