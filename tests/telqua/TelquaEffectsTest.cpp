// Each effect through the exports, against values worked out from its formulas.
#include <cstring>

#include "tests/telqua/TelquaLibrary.h"

namespace {

// Shares one loaded library across every test in the suite and gives each test a fresh format and
// settings record; Prepare must run before Run, Constant or Impulse, since those size their
// buffers by the channel count it stores.
class TelquaEffects : public ::testing::Test {
 protected:
  // The library object is a function-local static, so it is loaded on first use and kept for the
  // rest of the run; a later call retries the load only while the handle is still empty.
  static TelquaLibrary& Lib() {
    static TelquaLibrary lib;
    if (!lib.handle) lib.Load();
    return lib;
  }
  void SetUp() override {
    Lib();
    // If loading raised a fatal failure the test stops here, so begin is never called on a library
    // that did not load.
    if (HasFatalFailure()) return;
    Lib().begin();
  }
  // Prepares the format and returns the default record for changes.
  FxSettingsRecord Prepare(int rate, int channels) {
    rate_ = rate;
    channels_ = channels;
    Lib().init(rate, channels, 0);
    // The record is zeroed before get fills it, so any field get leaves alone reads as 0 rather
    // than as leftover stack bytes.
    FxSettingsRecord r;
    std::memset(&r, 0, sizeof(r));
    Lib().get(&r);
    return r;
  }
  void Run(std::vector<short>& pcm, int blockFrames = 1024) {
    // The step counts samples, not frames: 1024 frames of stereo are 2048 samples, and the last
    // block may be shorter.
    const size_t step = static_cast<size_t>(blockFrames) * channels_;
    for (size_t at = 0; at < pcm.size(); at += step) {
      const size_t n = std::min(step, pcm.size() - at);
      // The length passed is in bytes, two per 16-bit sample, so a full stereo block of 1024
      // frames passes 4096.
      Lib().change(pcm.data() + at, static_cast<int>(n * 2));
    }
  }
  std::vector<short> Constant(int frames, short v) { return std::vector<short>(frames * channels_, v); }
  // The vector is built one sample longer and trimmed, so s[0] stays valid even when frames is 0;
  // the impulse lands on the first channel of the first frame only.
  std::vector<short> Impulse(int frames, short v) {
    std::vector<short> s(frames * channels_ + 1, 0);
    s[0] = v;
    s.pop_back();
    return s;
  }
  int rate_ = 44100, channels_ = 1;
};

TEST_F(TelquaEffects, FlatEqualiserPassesTheSignalAtItsDryLevel) {
  // Every band at 0 dB adds nothing; the dry path 0.45 and the output factor 1.25 leave 0.5625 of the input.
  for (int rate : {11025, 22050, 44100, 48000}) {
    FxSettingsRecord r = Prepare(rate, 2);
    r.eqOn = 1;
    Lib().set(r);
    std::vector<short> in = Sine(4000, 2, 440, rate, 20000);
    std::vector<short> out = in;
    Run(out);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], 0.5625 * in[i], 2.5) << rate << " " << i;
  }
}

TEST_F(TelquaEffects, EqualiserBandBoostsItsBandOnly) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.eqOn = 1;
  r.eqPreset.gainDb[5] = 20;  // the 1K band
  Lib().set(r);
  std::vector<short> at1k = Sine(44100, 1, 1000, 44100, 8000);
  Run(at1k);
  // Band gain about 1.0 on top of the dry 0.45, times 1.25.
  EXPECT_NEAR(PeakOver(at1k, 22050, 44100) / 8000, 1.45 * 1.25, 0.1);
  // Prepare calls init again, so the 60 Hz run starts from a freshly prepared state with the same
  // boosted record; 60 Hz lies far from the 1K band, so only the dry 0.5625 should remain.
  Prepare(44100, 1);
  Lib().set(r);
  std::vector<short> at60 = Sine(44100, 1, 60, 44100, 8000);
  Run(at60);
  EXPECT_NEAR(PeakOver(at60, 22050, 44100) / 8000, 0.5625, 0.03);
}

TEST_F(TelquaEffects, EqualiserRunsAtEveryRate) {
  // 8 kHz has no stored table: the bands are designed for it, those from 4 kHz up flat.
  Prepare(8000, 1);
  Lib().setiir(1);
  std::vector<short> in = Sine(8000, 1, 440, 8000, 9000);
  std::vector<short> out = in;
  Run(out);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], 0.5625 * in[i], 2.5) << i;
}

TEST_F(TelquaEffects, CompressorSettlesOnAConstantInput) {
  struct Case {
    int ratioTenths;
    double expected;  // output level for a constant half-scale input
  };
  // The threshold is -23 dB, worked through the float 0.05f to match the library's rounding: t is
  // about 0.0708. A half-scale input (16384 / 32768 = 0.5) then gives 0.5 at ratio 1.0, t at ratio
  // 0, and at ratio 0.5 the geometric mean sqrt(0.5 x 0.0708), about 0.188, halfway in dB.
  const double t = std::pow(10.0, -23 * static_cast<double>(0.05f));
  for (Case c : {Case{5, std::sqrt(0.5 * t)}, Case{10, 0.5}, Case{0, t}}) {
    FxSettingsRecord r = Prepare(44100, 1);
    r.compOn = 1;
    r.compRatioTenths = c.ratioTenths;
    Lib().set(r);
    std::vector<short> pcm = Constant(44100, 16384);
    Run(pcm);
    EXPECT_NEAR(pcm.back() / 32768.0, c.expected, c.expected * 0.01) << c.ratioTenths;
  }
}

TEST_F(TelquaEffects, EchoRepeatsTheOutputAtTheDelayAndTwiceTheDelay) {
  FxSettingsRecord r = Prepare(44100, 2);
  r.echoOn = 1;
  r.echoDelaySec = 0.1f;
  r.echoLevel = 0.5f;
  Lib().set(r);
  std::vector<short> pcm = Impulse(10000, 10000);
  Run(pcm);
  // At level 0.5 the norm is 1.125 / 1.65, about 0.682, so y0 is about 7500, y1 (one delay later)
  // about 2556, and y2 sums the second feedback pass and the half-level second tap, about 2149.
  // The int casts truncate as the library's conversion does.
  const double level = 0.5, norm = (level * 0.25 + 1) / (level * 1.3 + 1);
  const int y0 = static_cast<int>(10000 * (level * 0.2 + 1) * norm);
  const int y1 = static_cast<int>(y0 * level * norm);
  const int y2 = static_cast<int>((y1 * level + y0 * level * 0.5) * norm);
  EXPECT_EQ(pcm[0], y0);
  EXPECT_EQ(pcm[1], 0);  // the other channel stays silent
  // 0.1 s at 44100 Hz is 4410 frames; the index is doubled for the interleaved stereo samples.
  EXPECT_EQ(pcm[4410 * 2], y1);
  EXPECT_EQ(pcm[4410 * 2 + 1], 0);
  EXPECT_EQ(pcm[8820 * 2], y2);
  EXPECT_EQ(PeakOver(pcm, 1, 4410, 2, 0), 0);

  // Level 0 returns the block unchanged.
  r = Prepare(44100, 2);
  r.echoOn = 1;
  r.echoLevel = 0;
  Lib().set(r);
  std::vector<short> in = Sine(9000, 2, 300, 44100, 20000), out = in;
  Run(out);
  EXPECT_EQ(out, in);
}

TEST_F(TelquaEffects, DataRefreshForgetsTheEcho) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.echoOn = 1;
  r.echoDelaySec = 0.1f;
  Lib().set(r);
  std::vector<short> first = Impulse(1000, 10000);
  Run(first);
  // The echo of the impulse at sample 0 would reach sample 4410, which is sample 3410 of the
  // silent run that follows, so a peak of 0 shows the refresh cleared the delay line.
  Lib().datarefresh();
  std::vector<short> rest(9000, 0);
  Run(rest);
  EXPECT_EQ(PeakOver(rest, 0, rest.size()), 0);
}

TEST_F(TelquaEffects, FlangerAndChorusTapTheLineAtTheirDepth) {
  struct Case {
    bool chorus;
    int depth;
    int delay;  // taps of the unswept line: 4 x depth and 64 x depth
  };
  for (Case c : {Case{false, 10, 40}, Case{true, 10, 640}, Case{false, 50, 200}}) {
    FxSettingsRecord r = Prepare(44100, 1);
    if (c.chorus) {
      r.chorusOn = 1;
      r.chorusDepth = c.depth;
      r.chorusFreq = 0;
    } else {
      r.flangerOn = 1;
      r.flangerDepth = c.depth;
      r.flangerFreq = 0;
    }
    Lib().set(r);
    std::vector<short> pcm = Impulse(4000, 10000);
    Run(pcm);
    // Dry 200/256, wet 250/256, feedback 100/256, all times 0.85; the line is read before the push.
    EXPECT_EQ(pcm[0], static_cast<int>(200 * 10000.0f / 256 * 0.85f));
    // The first wet tap lands one sample after the delay because the line is read before the new
    // sample is pushed; the second, at twice that, has gone once through feedback 100/256.
    EXPECT_EQ(pcm[c.delay + 1], static_cast<int>(250 * 10000.0f / 256 * 0.85f));
    EXPECT_EQ(pcm[2 * (c.delay + 1)], static_cast<int>(250 * (100 * 10000.0f / 256) / 256 * 0.85f));
    // Nothing may sound between the dry sample and the first tap.
    EXPECT_EQ(PeakOver(pcm, 1, c.delay + 1), 0);
  }
}

TEST_F(TelquaEffects, FlangerSweepMovesTheTap) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.flangerOn = 1;
  r.flangerFreq = 20000;  // 20 degrees a sample
  r.flangerFeedback = 0;
  Lib().set(r);
  std::vector<short> in = Sine(8192, 1, 3000, 44100, 10000), swept = in;
  Run(swept);
  // The record kept from the first run is reused with only the sweep stopped; the default record
  // Prepare returns is discarded.
  r.flangerFreq = 0;
  Prepare(44100, 1);
  Lib().set(r);
  std::vector<short> fixed = in;
  Run(fixed);
  EXPECT_NE(swept, fixed);
}

TEST_F(TelquaEffects, PhaserSettlesOnDirectCurrent) {
  // The all-pass chain passes DC unchanged, so the loop settles at x / (1 - feedback).
  struct Case {
    float feedback;
    float depth;
  };
  for (Case c : {Case{50, 10}, Case{20, 5}, Case{80, 1}}) {
    FxSettingsRecord r = Prepare(44100, 2);
    r.phaserOn = 1;
    r.phaserFeedback = c.feedback;
    r.phaserDepth = c.depth;
    Lib().set(r);
    std::vector<short> pcm = Constant(20000, 1000);
    Run(pcm);
    // With feedback 50 and depth 10, f is 0.5 and d is 1.0, so the expected level is (1000 + 1000
    // / 0.5) x 0.9 = 2700; the last two samples are the last frame's two channels.
    const double f = c.feedback * 0.01, d = c.depth * 0.1;
    const double expected = (1000 + d * 1000 / (1 - f)) * 0.9;
    EXPECT_NEAR(pcm[pcm.size() - 2], expected, 2) << c.feedback;
    EXPECT_NEAR(pcm[pcm.size() - 1], expected, 2) << c.feedback;
  }
}

TEST_F(TelquaEffects, VibratoDelaysBetweenItsDepthBounds) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.vibratoOn = 1;
  r.vibratoDepth = 10;
  r.vibratoFreq = 100;
  Lib().set(r);
  std::vector<short> pcm = Impulse(2000, 10000);
  Run(pcm);
  size_t at = 0;
  // The last sample equal to the impulse's full value marks where the delayed impulse came out.
  for (size_t i = 0; i < pcm.size(); ++i)
    if (pcm[i] == 10000) at = i;
  EXPECT_GE(at, 9u);   // D - 1
  EXPECT_LE(at, 29u);  // 3D - 1
}

TEST_F(TelquaEffects, AmplitudeModulationShapes) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.modOn = 1;
  r.modDepthPercent = 20;
  r.modPeriodMs = 1000;
  Lib().set(r);
  std::vector<short> sine = Constant(44100, 10000);
  Run(sine);
  // With a 1000 ms period the modulation cycle is 44100 samples: gain 1 at the start, 1.2 at the
  // quarter (11025) and 0.8 at three quarters (33075) for a 20% depth.
  EXPECT_EQ(sine[0], 10000);
  EXPECT_NEAR(sine[11025], 12000, 2);
  EXPECT_NEAR(sine[33075], 8000, 2);

  r = Prepare(44100, 1);
  r.modOn = 1;
  r.modShape = 1;
  r.modDepthPercent = 50;
  Lib().set(r);
  std::vector<short> tri = Constant(44100, 10000);
  Run(tri);
  // The triangle shape at 50% depth must swing between half and full gain, so 10000 stays within
  // 5000..10000 and reaches both ends within 10.
  const auto [lo, hi] = std::minmax_element(tri.begin(), tri.end());
  EXPECT_GE(*lo, 5000);
  EXPECT_LE(*lo, 5010);
  EXPECT_LE(*hi, 10000);
  EXPECT_GE(*hi, 9990);
}

// Counts steps from a negative sample to a non-negative one; over half a second a tone of f Hz
// gives about f / 2, so 1000 Hz gives about 500.
int RisingZeroCrossings(const std::vector<short>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

TEST_F(TelquaEffects, PitchShifterMovesTheFrequencyAndKeepsTheLevel) {
  struct Case {
    float octaves;
    double hz;
  };
  // Half an octave up multiplies 1000 Hz by sqrt 2, about 1414 Hz, so about 707 rising crossings
  // are expected, within 2% of the frequency.
  for (Case c : {Case{0, 1000}, Case{1, 2000}, Case{-1, 500}, Case{0.5f, 1000 * std::sqrt(2.0)}}) {
    FxSettingsRecord r = Prepare(44100, 2);
    r.pitchOn = 1;
    r.pitchOctaves = c.octaves;
    Lib().set(r);
    std::vector<short> pcm = Sine(44100, 2, 1000, 44100, 10000);
    Run(pcm, 4096);
    for (int ch = 0; ch < 2; ++ch) {
      std::vector<short> one(44100);
      // De-interleaves one channel so each is checked on its own.
      for (size_t i = 0; i < one.size(); ++i) one[i] = pcm[2 * i + ch];
      EXPECT_NEAR(RisingZeroCrossings(one, 22050, 44100), c.hz / 2, c.hz * 0.02) << c.octaves;
      if (c.octaves == 0) {
        EXPECT_NEAR(PeakOver(one, 22050, 44100), 10000, 500);
      }
    }
  }
}

TEST_F(TelquaEffects, PitchShifterAnswersAfterItsLatency) {
  struct Case {
    int oversampling, frame;
  };
  for (Case c : {Case{4, 2048}, Case{1, 1024}, Case{8, 4096}}) {
    FxSettingsRecord r = Prepare(44100, 1);
    r.pitchOn = 1;
    r.pitchOversampling = c.oversampling;
    r.pitchFrameSize = c.frame;
    Lib().set(r);
    std::vector<short> out = Sine(20000, 1, 500, 44100, 10000);
    Run(out);
    // Nothing comes out before the first frame has been analysed.
    const int step = c.frame / c.oversampling;
    EXPECT_EQ(PeakOver(out, 0, step), 0) << c.oversampling;
    EXPECT_GT(PeakOver(out, 2 * c.frame, out.size()), 5000) << c.oversampling;
  }
}

TEST_F(TelquaEffects, ReverbFirstOutputAndRinging) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.reverbOn = 1;
  Lib().set(r);
  std::vector<short> pcm = Constant(600, 10000);
  pcm[1] = -32768;
  pcm[2] = 32767;
  Run(pcm);
  // Before the shortest tap (the 5 m pre-delay, 668 samples) the ring adds nothing: y = x (1 + wet).
  const float wet = static_cast<float>(std::pow(10.0, -10 * static_cast<double>(0.05f)));
  const float x = 10000 * (1.0f / 32768.0f);
  EXPECT_EQ(pcm[0], static_cast<int>((x * wet + x) * 32767.0f));
  // The input is constant apart from samples 1 and 2, so sample 599, still before the 668-sample
  // tap, must equal sample 0.
  EXPECT_EQ(pcm[599], pcm[0]);
  // Full-scale inputs scaled by 1 + wet exceed full scale and come out held at -32767 and 32767.
  EXPECT_EQ(pcm[1], -32767);
  EXPECT_EQ(pcm[2], 32767);

  std::vector<short> loud = Sine(20000, 1, 200, 44100, 20000);
  Run(loud);
  std::vector<short> quiet(4410, 0);
  // The silent block follows the loud tone without a Prepare, so the reverb's tail must still ring
  // into it.
  Run(quiet);
  EXPECT_GT(PeakOver(quiet, 0, quiet.size()), 100);
}

TEST_F(TelquaEffects, WahPassesLowsAndCutsHighs) {
  FxSettingsRecord r = Prepare(44100, 2);
  r.wahOn = 1;
  r.wahFreq = 25;  // the page's defaults: 2.5 Hz, depth 0.7, resonance 3
  r.wahDepth = 70;
  r.wahFeedback = 30;
  Lib().set(r);
  std::vector<short> low = Sine(44100, 2, 150, 44100, 8000);
  Run(low);
  Prepare(44100, 2);
  Lib().set(r);
  std::vector<short> high = Sine(44100, 2, 20000, 44100, 8000);
  Run(high);
  EXPECT_GT(PeakOver(low, 22050, 44100, 2, 1), 6000);
  EXPECT_LT(PeakOver(high, 22050, 44100, 2, 1), 0.15 * PeakOver(low, 22050, 44100, 2, 1));
}

TEST_F(TelquaEffects, SuperBassShelf) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.bassOn = 1;
  r.bassGainDb = 0;
  Lib().set(r);
  std::vector<short> pcm = {-32768, 32767, 1000, -1000, 0};
  Run(pcm);
  // At 0 dB the shelf passes the signal within 1, but -32768 comes out held at -32767.
  EXPECT_EQ(pcm[0], -32767);
  EXPECT_NEAR(pcm[1], 32767, 1);
  EXPECT_NEAR(pcm[2], 1000, 1);
  EXPECT_NEAR(pcm[3], -1000, 1);

  r = Prepare(44100, 1);
  r.bassOn = 1;
  r.bassGainDb = 12;
  r.bassFreqHz = 200;
  Lib().set(r);
  std::vector<short> bass = Sine(44100, 1, 20, 44100, 1000), treble = Sine(44100, 1, 8000, 44100, 1000);
  Run(bass);
  Run(treble);
  // A 12 dB boost is a factor of about 3.98, so the 20 Hz tone should peak near 3981, while 8 kHz,
  // well above the 200 Hz corner, stays near 1000.
  EXPECT_NEAR(PeakOver(bass, 22050, 44100), 1000 * std::pow(10.0, 12 / 20.0), 150);
  EXPECT_NEAR(PeakOver(treble, 22050, 44100), 1000, 30);
}

TEST_F(TelquaEffects, DistortionRemovesDirectCurrentAndShapesTones) {
  FxSettingsRecord r = Prepare(44100, 2);
  r.distortionOn = 1;
  Lib().set(r);
  std::vector<short> dc = Constant(8820, 10000);
  Run(dc);
  EXPECT_LE(PeakOver(dc, 8000, 8820, 2, 0), 1);
  std::vector<short> tone = Sine(8820, 2, 500, 44100, 10000);
  Run(tone);
  EXPECT_GT(PeakOver(tone, 4410, 8820, 2, 0), 1000);
}

TEST_F(TelquaEffects, OverdriveFollowsDirectCurrentAndSkipsSilence) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.overdriveOn = 1;
  Lib().set(r);
  std::vector<short> silent(2048, 0);
  Run(silent);
  EXPECT_EQ(PeakOver(silent, 0, silent.size()), 0);
  // With a steady input the diode node follows it: 0.0032 x through the two low-pass sections, times 1000.
  std::vector<short> dc = Constant(44100, 1000);
  Run(dc);
  EXPECT_NEAR(dc.back(), 3200, 100);
  std::vector<short> loud = Sine(4410, 1, 300, 44100, 30000);
  Run(loud);
  EXPECT_LE(PeakOver(loud, 0, loud.size()), 32768);
  EXPECT_GT(PeakOver(loud, 2000, loud.size()), 1000);
}

TEST_F(TelquaEffects, NoiseGateOpensAtOnceAndClosesAfterTheHold) {
  FxSettingsRecord r = Prepare(44100, 1);
  r.gateOn = 1;
  // With no release the gain drops straight to 0 once the hold ends.
  r.gateReleaseSamples = 0;
  Lib().set(r);
  std::vector<short> pcm(400, 100);
  pcm[0] = 2000;  // opens at full gain
  Run(pcm);
  EXPECT_EQ(pcm[0], 2000);
  // 44100 x 2 / 1000 is 88.2, truncated to 88, so samples 1 to 87 pass unchanged and from 88 on
  // the quiet input is shut.
  const int hold = 44100 * 2 / 1000;  // 88 quiet samples
  for (int i = 1; i < hold; ++i) ASSERT_EQ(pcm[i], 100) << i;
  for (int i = hold; i < 400; ++i) ASSERT_EQ(pcm[i], 0) << i;

  r = Prepare(44100, 1);
  r.gateOn = 1;
  r.gateAttackSamples = 4;
  Lib().set(r);
  std::vector<short> attack(8, 4000);
  Run(attack);
  // A four-sample attack raises the gain in quarters: 1000, 2000, 3000, then full.
  EXPECT_EQ(attack, (std::vector<short>{1000, 2000, 3000, 4000, 4000, 4000, 4000, 4000}));
}

TEST_F(TelquaEffects, InvertAndTheChainOrder) {
  struct Case {
    std::vector<uint8_t> order;
    std::vector<short> out;
  };
  // Entry 15 inverts once per appearance; 32767 becomes -32767 and -32768 is held at 32767, so
  // inverting twice gives 32767, -32767. The other entries here leave the block alone, and without
  // 15 in the order the block passes unchanged although invertOn is set.
  const std::vector<Case> cases = {{{15}, {-32767, 32767, -5, 5}},
                                   {{15, 15}, {32767, -32767, 5, -5}},
                                   {{0, 17, 15, 200}, {-32767, 32767, -5, 5}},
                                   {{1, 2, 3}, {32767, -32768, 5, -5}}};
  for (const Case& c : cases) {
    FxSettingsRecord r = Prepare(44100, 2);
    r.invertOn = 1;
    // The whole 16-byte order is zeroed so only the listed entries follow.
    std::memset(r.chainOrder, 0, 16);
    std::memcpy(r.chainOrder, c.order.data(), c.order.size());
    Lib().set(r);
    std::vector<short> pcm = {32767, -32768, 5, -5};
    Run(pcm);
    EXPECT_EQ(pcm, c.out);
  }
}

TEST_F(TelquaEffects, OrderOfTheChainChangesTheResult) {
  auto run = [&](std::vector<uint8_t> order) {
    FxSettingsRecord r = Prepare(44100, 1);
    r.compOn = r.reverbOn = 1;
    std::memset(r.chainOrder, 0, 16);
    std::memcpy(r.chainOrder, order.data(), order.size());
    Lib().set(r);
    std::vector<short> pcm = Sine(8000, 1, 440, 44100, 20000);
    Run(pcm);
    return pcm;
  };
  // Only the compressor and the reverb are enabled, so swapping the two entries must change the
  // output.
  EXPECT_NE(run({2, 12}), run({12, 2}));
}

}  // namespace
