// WaWa (a swept resonant low-pass) and super bass (a low shelf), one state per channel.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/FxBlocks.h"

// One sample of 16-bit size through a section with coefficients b0..a2 and memories x1..y2: scaled
// to +-1, filtered (a result that is not a number becomes 0), held to +-1 and scaled back.
template <typename Section>
float SectionStep(Section& f, float in) {
  const float x = in * 3.051850947599719e-05f;
  float y = (f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2) / f.a0;
  if (!std::isfinite(y)) y = 0;
  f.x2 = f.x1;
  f.x1 = x;
  f.y2 = f.y1;
  f.y1 = y;
  return Limit(y, -1.0f, 1.0f) * 32767.0f;
}

class Wah {
 public:
  // The state that initialisation gives: 2 Hz sweep, depth 0.7, minimum 0.3, q 3.
  void Init(int rate);
  // The page's values: rate in tenths of a hertz, depth in hundredths, resonance in tenths.
  void Configure(int rateTenths, int depthHundredths, int resonanceTenths, int rate);
  void Process(float* buf, int n, int channel);
  // Both channels of a stereo block, sample by sample side by side: what a pass of each gives.
  void ProcessPair(float* left, float* right, int n);

 private:
  struct Channel;
  // The section's coefficients for the channel's sweep position.
  static void Tune(Channel& c);
  static float Step(Channel& c, float in);
  struct Channel {
    float phase = 0, phaseStep = 2.849e-4f;
    std::uint32_t counter = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, inverseA0 = 1;
    float depth = 0.7f, minimum = 0.3f, q = 2.5f;
  };
  // The sweep moves the section every this many samples.
  static constexpr std::uint32_t kTuneEvery = 30;
  Channel ch_[2];
};

class SuperBass {
 public:
  SuperBass() { Configure(200, 12, 44100); }
  void Configure(int freqHz, int gainDb, int rate) {
    for (LowShelfFilter& f : shelf_)
      LowShelfDesign(f, static_cast<float>(freqHz), static_cast<float>(gainDb), rate);
  }
  void Init(int rate) {
    for (LowShelfFilter& f : shelf_) SuperBassInit(f, rate);
  }
  void Process(float* buf, int n, int channel);
  void ProcessPair(float* left, float* right, int n);

 private:
  static float Step(LowShelfFilter& f, float in) { return SectionStep(f, in); }
  LowShelfFilter shelf_[2];
};
