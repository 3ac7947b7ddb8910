#include <gtest/gtest.h>

#include <vector>

#include "audio/PcmOps.h"

namespace {

TEST(PcmOps, ClipThenTruncateTowardZero) {
  const struct {
    double in;
    std::int16_t out;
  } cases[] = {{15073.28, 15073}, {-1.9, -1},         {1.9, 1},           {32767.0, 32767},
               {40000, 32767},    {-32768.0, -32768}, {-32767.5, -32767}, {-99999, -32768}};
  for (const auto& c : cases) EXPECT_EQ(c.out, ClipSample(c.in)) << c.in;
}

TEST(PcmOps, FadeInRampsOverTheWindowThenHolds) {
  // 8 stereo frames of 1000/-1000, window of 4 frames, right gain 0.5.
  std::vector<std::int16_t> pcm(16);
  for (size_t i = 0; i < pcm.size(); i += 2) pcm[i] = 1000, pcm[i + 1] = -1000;
  FadeIn(pcm.data(), 32, 16, 2, 1.0, 0.5);
  const std::int16_t left[] = {0, 250, 500, 750, 1000, 1000, 1000, 1000};
  const std::int16_t right[] = {0, -125, -250, -375, -500, -500, -500, -500};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(left[i], pcm[static_cast<size_t>(2 * i)]) << i;
    EXPECT_EQ(right[i], pcm[static_cast<size_t>(2 * i + 1)]) << i;
  }
}

TEST(PcmOps, FadesWithoutAFittingWindowRunOverTheWholePiece) {
  // A window of 0 or at least the piece: the gain runs i / n (in) and 1 - i / n (out).
  for (int window : {0, 8, 100}) {
    std::vector<std::int16_t> in(4, 800), out(4, 800);
    FadeIn(in.data(), 8, window, 1, 1.0, 1.0);
    FadeOut(out.data(), 8, window, 1, 1.0, 1.0);
    EXPECT_EQ((std::vector<std::int16_t>{0, 200, 400, 600}), in) << window;
    EXPECT_EQ((std::vector<std::int16_t>{800, 600, 400, 200}), out) << window;
  }
}

TEST(PcmOps, FadeOutHoldsThenFallsOverTheWindow) {
  std::vector<std::int16_t> pcm(8, 1000);
  FadeOut(pcm.data(), 16, 8, 1, 1.0, 1.0);  // n 8, w 4
  EXPECT_EQ((std::vector<std::int16_t>{1000, 1000, 1000, 1000, 1000, 750, 500, 250}), pcm);
}

TEST(PcmOps, CrossfadesMoveFromMusicToVoiceAndBack) {
  const MixGains g{0.3, 0.5, 2.0, 1.0, 1.0};  // k is not used by the crossfades
  std::vector<std::int16_t> in(4, 1000), out(4, 1000);
  const std::vector<std::int16_t> voice(4, 100);
  CrossfadeIn(in.data(), voice.data(), 8, 1, g);
  CrossfadeOut(out.data(), voice.data(), 8, 1, g);
  // m = 500, u = 200
  EXPECT_EQ((std::vector<std::int16_t>{500, 425, 350, 275}), in);
  EXPECT_EQ((std::vector<std::int16_t>{200, 275, 350, 425}), out);
}

TEST(PcmOps, MixOverWeightsAndSubtractsTheProductTerm) {
  struct Case {
    std::int16_t music, voice;
    double k, musicGain, voiceGain, leftGain;
    std::int16_t expected;
  };
  const Case cases[] = {
      {16384, 16384, 0.8, 1, 1, 1, 15073},     // 16384 - 0.2*16384*16384*0.8/32768
      {-16384, -16384, 0.8, 1, 1, 1, -15073},  // both negative: P / -32767 -> -16384 + 1310.76
      {16384, -16384, 0.5, 1, 1, 1, 2048},     // 0 - (0.5*16384*-16384*0.5)/32768
      {500, 8000, 0.8, 0.5, 2, 1, 12830},      // m 250, u 16000: 12850 - 19.53
      {30000, 30000, 1.0, 2, 2, 1, 32767},     // clipped
  };
  for (const Case& c : cases) {
    std::int16_t m = c.music;
    const std::int16_t v = c.voice;
    MixOver(&m, &v, 2, 1, MixGains{c.k, c.musicGain, c.voiceGain, c.leftGain, 1});
    EXPECT_EQ(c.expected, m) << c.music << " " << c.voice << " k " << c.k;
  }
}

}  // namespace
