// Every effect's output on a fixed input, pinned by a checksum of the 16-bit samples: the faster
// forms of the filters must give the very samples the plain forms gave. Where a faster form rounds
// differently, the plain form is kept here, pinned by the checksum instead, and the effect's samples
// must stay within a bound of its samples (signal to difference). A changed checksum prints the new
// one; take it only for a change of what an effect is meant to do.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/FxBlocks.h"
#include "telqua/engine/FxEngine.h"
#include "telqua/engine/WahBass.h"
#include "tests/telqua/SignalToDifference.h"
#include "tests/telqua/StereoThroughFloats.h"

namespace {

constexpr int kRate = 44100;

// Tones, noise, a loud burst and a stretch of silence: every branch of the effects gets used.
std::vector<std::int16_t> Input(int channels, int frames) {
  std::vector<std::int16_t> s(static_cast<size_t>(frames) * channels);
  unsigned seed = 7;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    seed = seed * 1103515245u + 12345u;
    const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
    double v = 6000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 1375 * t) +
               2000 * std::sin(2 * M_PI * 5100 * t) + 1500 * noise;
    if (i > frames / 2 && i < frames / 2 + 3000) v *= 4;
    if (i > frames * 3 / 4 && i < frames * 3 / 4 + 4000) v = 0;
    for (int ch = 0; ch < channels; ++ch) {
      const double w = ch == 0 ? v : 0.8 * v + 900 * std::sin(2 * M_PI * 97 * t);
      s[static_cast<size_t>(i) * channels + ch] = static_cast<std::int16_t>(w > 32767    ? 32767
                                                                            : w < -32768 ? -32768
                                                                                         : w);
    }
  }
  return s;
}

std::uint64_t Fnv(const std::vector<std::int16_t>& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::int16_t v : s) {
    const auto u = static_cast<std::uint16_t>(v);
    h = (h ^ (u & 0xFF)) * 1099511628211ull;
    h = (h ^ (u >> 8)) * 1099511628211ull;
  }
  return h;
}

std::uint8_t* Flag(FxSettingsRecord& r, int id) {
  std::uint8_t* flags[17] = {nullptr,        &r.eqOn,     &r.compOn,   &r.pitchOn,   &r.distortionOn,
                             &r.overdriveOn, &r.modOn,    &r.echoOn,   &r.flangerOn, &r.phaserOn,
                             &r.gateOn,      &r.chorusOn, &r.reverbOn, &r.wahOn,     &r.bassOn,
                             &r.invertOn,    &r.vibratoOn};
  return flags[id];
}

// The blocks the input is handed over in: uneven lengths, one longer than the engine's work buffer.
const int kBlocks[] = {1000, 2048, 37, 5000, 1};

// One effect alone on the input, in blocks of uneven lengths (one longer than the work buffer). The
// engine's settings after the setup go to `values`.
std::vector<std::int16_t> RunAlone(int channels, int id, const std::function<void(FxSettingsRecord&)>& setup,
                                   FxSettingsRecord* values = nullptr) {
  FxEngine engine;
  engine.Init(kRate, channels, 0);
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof(r));
  engine.Get(&r);
  *Flag(r, id) = 1;
  if (setup) setup(r);
  engine.Set(r);
  if (values) *values = engine.Values();
  std::vector<std::int16_t> pcm = Input(channels, 30000);
  size_t at = 0;
  for (int b = 0; at < pcm.size(); ++b) {
    const size_t n = std::min<size_t>(static_cast<size_t>(kBlocks[b % 5]) * channels, pcm.size() - at);
    engine.Change(pcm.data() + at, static_cast<int>(n * 2));
    at += n;
  }
  return pcm;
}

// The plain forms of the effects whose faster forms round differently: one sample of one channel.
typedef std::function<float(int channel, float x)> PlainEffect;
typedef std::function<PlainEffect(const FxSettingsRecord& values, int channels)> PlainFactory;

// The input through a plain form, sample by sample, into 16-bit samples as the engine converts them.
std::vector<std::int16_t> RunPlain(int channels, const PlainEffect& effect) {
  std::vector<std::int16_t> pcm = Input(channels, 30000);
  for (size_t i = 0; i < pcm.size(); ++i) {
    float v = effect(static_cast<int>(i % channels), pcm[i]);
    v = v != v ? 0.0f : v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
    pcm[i] = static_cast<std::int16_t>(static_cast<int>(v));
  }
  return pcm;
}

// The phaser's oscillator by sinf and its six all-pass stages one after another.
PlainEffect PlainPhaser(const FxSettingsRecord& r, int) {
  struct Channel {
    float phase = 0, zm1 = 0, stage[6] = {};
  };
  const float half = kRate / 2.0f, dmin = r.phaserMinHz / half, dmax = r.phaserMaxHz / half,
              inc = 6.28318f * (r.phaserRate / 100.0f) / kRate, feedback = r.phaserFeedback * 0.01f,
              depth = r.phaserDepth * 0.1f;
  auto ch = std::make_shared<std::vector<Channel>>(2);
  return [=](int channel, float x) {
    Channel& c = (*ch)[channel];
    const float dl = dmin + (dmax - dmin) * (std::sin(c.phase) + 1) / 2;
    c.phase += inc;
    if (c.phase >= 6.28318f) c.phase -= 6.28318f;
    const float a1 = (1 - dl) / (1 + dl);
    float v = x + c.zm1 * feedback;
    for (float& z : c.stage) {
      const float y = v * -a1 + z;
      z = y * a1 + v;
      v = y;
    }
    c.zm1 = std::isfinite(v) ? Limit(v, -1e6f, 1e6f) : 0.0f;
    if (!std::isfinite(v)) std::fill(std::begin(c.stage), std::end(c.stage), 0.0f);
    return Limit((x + c.zm1 * depth) * 0.9f, -32768.0f, 32767.0f);
  };
}

// The WaWa's section with its coefficients as designed, divided by a0 at every sample.
PlainEffect PlainWah(const FxSettingsRecord& r, int) {
  struct Channel {
    float phase = 0, phaseStep = 0;
    std::uint32_t counter = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    float depth = 0, minimum = 0.3f, q = 0;
  };
  auto ch = std::make_shared<std::vector<Channel>>(2);
  for (int i = 0; i < 2; ++i) {
    Channel& c = (*ch)[i];
    c.phase = i == 0 ? 0.0f : 3.14159274f;
    c.phaseStep = static_cast<float>(2 * static_cast<float>(r.wahFreq * 0.1) * 3.1415927 / kRate);
    c.depth = static_cast<float>(r.wahDepth * 0.01);
    c.q = static_cast<float>((r.wahFeedback < 1 ? 1 : r.wahFeedback) * 0.1);
  }
  return [=](int channel, float x) {
    Channel& c = (*ch)[channel];
    if (c.counter % 30 == 0) {
      const WahSection s = WahSweepSection(c.counter, c.phaseStep, c.phase, c.minimum, c.depth, c.q);
      c.b0 = c.b2 = static_cast<float>((1 - s.cw) / 2);
      c.b1 = static_cast<float>(1 - s.cw);
      c.a0 = static_cast<float>(1 + s.alpha);
      c.a1 = static_cast<float>(-2 * s.cw);
      c.a2 = static_cast<float>(1 - s.alpha);
    }
    ++c.counter;
    const float in = x * 3.051850947599719e-05f;
    float y = (c.b0 * in + c.b1 * c.x1 + c.b2 * c.x2 - c.a1 * c.y1 - c.a2 * c.y2) / c.a0;
    if (!std::isfinite(y)) y = 0;
    c.x2 = c.x1;
    c.x1 = in;
    c.y2 = c.y1;
    c.y1 = y;
    return Limit(y, -1.0f, 1.0f) * 32767.0f;
  };
}

// The distortion's stages in double precision as the mono pass still runs them, a channel at a time.
PlainEffect PlainDistortion(const FxSettingsRecord& r, int channels) {
  auto d = std::make_shared<Distortion>();
  d->Configure(DistortionSettings{r.distortionThreshold, r.distortionOutGain, r.distortionDrive,
                                  r.distortionLowPassHz, r.distortionNoiseHz},
               kRate, channels);
  return [=](int channel, float x) {
    d->Process(&x, 1, channel);
    return x;
  };
}

// The overdrive's stereo pass in double precision between the engine's conversions, in the engine's
// blocks (no longer than its work buffer), as it ran before the single-precision pass.
std::vector<std::int16_t> PlainOverdrive(const FxSettingsRecord& r) {
  Overdrive od;
  od.Init(kRate, 2);
  od.UsePairLanes(false);
  od.UseSingleLanes(false);
  od.Configure(OverdriveSettings{r.overdriveSensitivity, r.overdriveLowPassHz, r.overdriveLowPassOn});
  std::vector<std::int16_t> pcm = Input(2, 30000);
  const size_t frames = pcm.size() / 2;
  size_t at = 0;
  for (int b = 0; at < frames; ++b) {
    const size_t end = std::min(at + static_cast<size_t>(kBlocks[b % 5]), frames);
    for (; at < end; at += static_cast<size_t>(FxEngine::kMaxFrames)) {
      const int n = static_cast<int>(std::min<size_t>(end - at, FxEngine::kMaxFrames));
      StereoThroughFloats(pcm.data() + 2 * at, n,
                          [&](float* l, float* right, int count) { od.ProcessPair(l, right, count); });
    }
    at = end;
  }
  return pcm;
}

struct Case {
  const char* name;
  int id;
  int channels;
  std::function<void(FxSettingsRecord&)> setup;
  std::uint64_t want;
  // Where set, `want` pins the plain form's samples and the effect's must stay within the bound.
  PlainFactory plain = nullptr;
  double minDb = 0;
  // A plain form that runs the whole input itself, where it works on blocks rather than samples.
  std::vector<std::int16_t> (*plainBlocks)(const FxSettingsRecord& values) = nullptr;
};

void EqGains(FxSettingsRecord& r, std::initializer_list<int> gains) {
  int b = 0;
  for (int g : gains) r.eqPreset.gainDb[b++] = g;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"equalizer one band", kFxEqualizer, 2,
       [](FxSettingsRecord& r) {
         EqGains(r, {0, 0, 0, 6});
       },
       0x2f56288bb06018f9ull},
      {"equalizer all bands", kFxEqualizer, 2,
       [](FxSettingsRecord& r) {
         EqGains(r, {3, -4, 6, -12, 8, 1, -2, 12, -20, 5});
       },
       0x539ad1a6deb17254ull},
      {"equalizer flat", kFxEqualizer, 2, nullptr, 0xc3f034d49c632ce1ull},
      {"equalizer pre-gain", kFxEqualizer, 2,
       [](FxSettingsRecord& r) {
         EqGains(r, {0, 5, 0, 0, -6, 0, 0, 0, 0, 9});
         r.eqPreGainPos = 18;
       },
       0xf9f4f6dc4917506ull},
      {"equalizer 31 bands", kFxEqualizer, 2,
       [](FxSettingsRecord& r) {
         r.eqPreset.bandCount = 31;
         for (int b = 0; b < 31; ++b) r.eqPreset.gainDb[b] = b % 3 == 0 ? 0 : (b * 7) % 25 - 12;
       },
       0xe6082e27d3b6410aull},
      {"equalizer second pass", kFxEqualizer, 2,
       [](FxSettingsRecord& r) {
         EqGains(r, {2, 0, 4, 0, -3, 0, 0, 6, 0, 1});
         r.eqSecondPass = 1;
       },
       0xec850a74b05779c6ull},
      {"equalizer mono", kFxEqualizer, 1,
       [](FxSettingsRecord& r) {
         EqGains(r, {4, 0, -8, 6, 0, 0, 3});
       },
       0xd9f23f2aaaf8a851ull},
      {"compressor", kFxCompressor, 2, nullptr, 0x2789b723aadb057bull},
      {"pitch", kFxPitchShifter, 2, [](FxSettingsRecord& r) { r.pitchOctaves = 0.3f; },
       0x2d48279f0d8cda99ull},
      {"distortion", kFxDistortion, 2, nullptr, 0xef614319cd439ae4ull, PlainDistortion, 90},
      {"distortion mono", kFxDistortion, 1, nullptr, 0xd849b5fef90960e3ull},
      {"overdrive", kFxOverdrive, 2, nullptr, 0xbb1932aa0b4c8c33ull, nullptr, 90, PlainOverdrive},
      {"overdrive low-pass", kFxOverdrive, 2, [](FxSettingsRecord& r) { r.overdriveLowPassOn = 1; },
       0x9c4268a7a5e1fd55ull},
      {"tremolo", kFxModulation, 2, nullptr, 0x7966c0f188034f23ull},
      {"echo", kFxEcho, 2, nullptr, 0xfbb82ba76610f889ull},
      {"flanger", kFxFlanger, 2, nullptr, 0x6961b706bcf26dbdull},
      {"phaser", kFxPhaser, 2, nullptr, 0x77229cd30c9ceb28ull, PlainPhaser, 90},
      {"phaser mono", kFxPhaser, 1, nullptr, 0x51b330e8075c51ebull, PlainPhaser, 90},
      {"noise gate", kFxNoiseGate, 2, nullptr, 0xbe4e99d2534f8985ull},
      {"chorus", kFxChorus, 2, nullptr, 0x3af64c07126ff008ull},
      {"reverb", kFxReverb, 2, nullptr, 0xe4835af1f3cffcc6ull},
      {"wawa", kFxWah, 2, nullptr, 0x102876f20ef8163aull, PlainWah, 90},
      {"wawa mono", kFxWah, 1, nullptr, 0x426d2ed0ad7db60aull, PlainWah, 90},
      {"superbass", kFxSuperBass, 2, nullptr, 0x24ee46094524d7dull},
      {"superbass mono", kFxSuperBass, 1, nullptr, 0x9f7ee2a708160573ull},
      {"invert", kFxInvert, 2, nullptr, 0x70c8e7887692c03cull},
      {"vibrato", kFxVibrato, 2, nullptr, 0x12bef2bd62b61316ull},
  };
  return cases;
}

class EffectOutput : public ::testing::TestWithParam<size_t> {};

TEST_P(EffectOutput, GivesItsPinnedSamples) {
  const Case& c = Cases()[GetParam()];
  FxSettingsRecord values;
  const std::vector<std::int16_t> got = RunAlone(c.channels, c.id, c.setup, &values);
  if (!c.plain && !c.plainBlocks) {
    EXPECT_EQ(Fnv(got), c.want) << c.name << ": 0x" << std::hex << Fnv(got);
    return;
  }
  const std::vector<std::int16_t> want =
      c.plainBlocks ? c.plainBlocks(values) : RunPlain(c.channels, c.plain(values, c.channels));
  EXPECT_EQ(Fnv(want), c.want) << c.name << " (plain form): 0x" << std::hex << Fnv(want);
  EXPECT_GE(SignalToDifferenceDb(want, got), c.minDb) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, EffectOutput, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                           std::string name = Cases()[param.param].name;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
