// Building blocks, the level display and the engine's preset path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/FxBlocks.h"
#include "dsp/LevelDisplay.h"
#include "telqua/engine/FxEngine.h"

namespace {

TEST(FxDelayLine, TapsCountBackFromTheNewest) {
  FxDelayLine line;
  line.Init(44100);
  for (float v : {1.0f, 2.0f, 3.0f}) line.Push(v);
  EXPECT_EQ(line.Tap(0), 3);
  EXPECT_EQ(line.Tap(1), 2);
  EXPECT_EQ(line.Tap(2), 1);
  EXPECT_EQ(line.Tap(44100), 0);
  EXPECT_EQ(line.Tap(1 << 30), 0);  // beyond the line: its far end
  EXPECT_EQ(line.Tap(-5), 3);
}

TEST(FxConversions, DecibelsAndDecay) {
  EXPECT_NEAR(DbToLinear(-20), 0.1, 1e-8);
  EXPECT_NEAR(DecayCoefFromMs(10, 48000), 1 - 1.0 / 480, 1e-9);
  EXPECT_NEAR(DecayCoefFromMs(1, 44100), 1 - 1 / 44.1, 1e-6);
  EXPECT_EQ(DecayCoefFromMs(0, 44100), 0);
}

TEST(OnePoleBank, HighPassSettlesToZeroLowPassPassesTheGain) {
  OnePoleBank bank;
  OnePoleBankReset(4, 1.5, bank);
  OnePoleBankSetup(350, bank, 44100, 1);
  std::vector<float> hp(4000, 1000.0f), lp(4000, 1000.0f);
  OnePoleHighPassCascade(hp.data(), 4000, bank, 0);
  OnePoleLowPassCascade(lp.data(), 4000, bank, 0);
  EXPECT_NEAR(hp.back(), 0, 1e-3);
  EXPECT_NEAR(lp.back(), 1000 * std::pow(1.5, 4), 1);
}

TEST(FxDesigns, BiquadCutoffIsLimitedToHalfTheRate) {
  ResonantSection a[1], b[1];
  BiquadLowPassDesign(a, 30000, 0.8f, 44100, 1);
  BiquadLowPassDesign(b, 22050, 0.8f, 44100, 1);
  EXPECT_EQ(a[0].b0, b[0].b0);
  EXPECT_EQ(a[0].a2, b[0].a2);
  ResonantSection untouched[1];
  untouched[0].b0 = 7;
  BiquadHighPassDesign(untouched, 1000, 0.8f, 44100, 0);
  EXPECT_EQ(untouched[0].b0, 7);
}

TEST(FxDesigns, ChebyshevLowPassHasUnityAreaAtDirectCurrent) {
  double c[5];
  ChebyshevDesign(4 * 44100.0, 5500, 1, 1, c);
  const double dc = (c[0] + c[1] + c[2]) / (1 - c[3] - c[4]);
  EXPECT_NEAR(dc, 1.0, 0.02);
}

TEST(FxDesigns, ReverbTapTable) {
  FxRandom random;
  ReverbTapTable t;
  t.delay[0] = 77;
  ReverbTapTableInit(t, 0, 100, 10, 10, random);
  EXPECT_EQ(t.delay[0], 77);
  ReverbTapTableInit(t, 5, 0, 300, 0, random);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.delay[i], 300);
    EXPECT_GE(t.gain[i], -1.0f / 32767);
    EXPECT_LE(t.gain[i], 2.0f);
  }
}

TEST(FxFft, ImpulseAndRoundTrip) {
  const int n = 16;
  std::vector<float> data(2 * n, 0.0f);
  data[0] = 1;
  FftInPlace(data.data(), n, -1);
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(data[2 * k], 1, 1e-6);
    EXPECT_NEAR(data[2 * k + 1], 0, 1e-6);
  }
  std::vector<float> x(2 * n);
  for (int i = 0; i < n; ++i) x[2 * i] = static_cast<float>(std::sin(i * 0.7) + i * 0.1);
  std::vector<float> y = x;
  FftInPlace(y.data(), n, -1);
  // A cosine at bin 3 of a real sequence: the forward transform puts n/2 at bins 3 and n-3.
  std::vector<float> c(2 * n, 0.0f);
  for (int i = 0; i < n; ++i) c[2 * i] = static_cast<float>(std::cos(2 * M_PI * 3 * i / n));
  FftInPlace(c.data(), n, -1);
  EXPECT_NEAR(c[6], n / 2.0, 1e-4);
  EXPECT_NEAR(c[2 * (n - 3)], n / 2.0, 1e-4);
  FftInPlace(y.data(), n, 1);
  for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(y[i], n * x[i], 1e-4);
}

TEST(LevelDisplay, LevelsAndColumnMeans) {
  LevelDisplay d;
  std::vector<short> stereo = {-32768, 32767, 256, -511, 0, 0, 1024, 1024};
  EXPECT_EQ(d.Measure(stereo.data(), 4, 2), 4);
  EXPECT_EQ(d.levels(0)[0], 128);
  EXPECT_EQ(d.levels(1)[0], 127);
  EXPECT_EQ(d.levels(0)[1], 1);
  EXPECT_EQ(d.levels(1)[1], 1);
  ASSERT_TRUE(d.Average(2));
  EXPECT_EQ(d.means(0)[0], (128 + 1) / 2);
  EXPECT_EQ(d.means(0)[1], (0 + 4) / 2);

  std::vector<short> mono(300, 20000);
  d.Measure(mono.data(), 300, 1);
  EXPECT_EQ(d.levels(1)[5], 0);
  EXPECT_FALSE(d.Average(400));  // fewer frames than columns

  std::vector<short> many(9000, 1);
  EXPECT_EQ(d.Measure(many.data(), 9000, 1), LevelDisplay::kMaxFrames);
}

TEST(FxEngineDirect, BeginBuildsThePresetPathBesideTheLibrary) {
  FxEngine engine;
  engine.Begin("/opt/orvane/bin");
  EXPECT_EQ(engine.presetPath(), "/opt/orvane/bin/vemoeqset.eq");
  EXPECT_EQ(engine.eqTableRate(), 44100);
  EXPECT_FALSE(engine.prepared());
  EXPECT_STREQ(FxEffectName(14), "超重低音效果器");
  EXPECT_EQ(FxEffectName(0), nullptr);
  EXPECT_EQ(FxEffectName(17), nullptr);
}

TEST(FxEngineDirect, WorkingRateStaysTheStreamRate) {
  // At a rate without stored equaliser tables the equaliser designs its bands for that rate, and
  // every other effect times itself by the stream's own rate too.
  FxEngine engine;
  engine.Begin("/tmp");
  engine.Init(32000, 2, 0);
  EXPECT_EQ(engine.workingRate(), 32000);
  EXPECT_EQ(engine.eqTableRate(), 32000);
  engine.Init(16, 2, 0);  // refused
  engine.Init(44100, 3, 0);
  EXPECT_EQ(engine.workingRate(), 32000);
  EXPECT_EQ(engine.channels(), 2);
}

}  // namespace

namespace {

// A feedback span longer than the ring (1000 m at 48000 Hz is 2 x 145454 samples) takes the ring's
// longest delay instead of the few samples left after cutting it to 16 bits.
TEST(ReverbChannelTest, FeedbackDelayIsBoundedByTheRing) {
  struct Case {
    int samples;
    int delay;
  } cases[] = {{2 * ReverbSamples(1000, 48000), ReverbChannel::kMaxDelay}, {65536, ReverbChannel::kMaxDelay},
               {2 * 13363, 2 * 13363}, {-4, 0}};
  for (const Case& c : cases) {
    ReverbChannel ch;
    ch.SetFeedbackDelay(c.samples);
    EXPECT_EQ(ch.feedbackDelay(), c.delay) << c.samples;
  }
  EXPECT_EQ(2 * ReverbSamples(1000, 48000), 290908);
}

}  // namespace
