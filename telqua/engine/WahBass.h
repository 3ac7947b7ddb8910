// WaWa (a swept resonant low-pass) and super bass (a low shelf), one state per channel.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/FxBlocks.h"

// The WaWa's low-pass at a point of its sweep, `counter` samples after the sweep began.
struct WahSection {
  double cw, alpha;  // cos w0, and sin w0 / 2q
};
WahSection WahSweepSection(std::uint32_t counter, float phaseStep, float phase, float minimum, float depth,
                           float q);

class Wah {
 public:
  // The state that initialisation gives: 2 Hz sweep, depth 0.7, minimum 0.3, q 3.
  void Init(int rate);
  // The page's values: rate in tenths of a hertz, depth in hundredths, resonance in tenths.
  void Configure(int rateTenths, int depthHundredths, int resonanceTenths, int rate);
  void Process(float* buf, int n, int channel);
  // Both channels of a stereo block, sample by sample side by side: what a pass of each gives.
  void ProcessPair(float* left, float* right, int n);
  // A stereo block as the engine holds it, in place: the samples that converting it to floats,
  // ProcessPair and converting back give. False (the block untouched) where the channels' sweeps
  // have come apart and run one after the other.
  bool ProcessInterleaved(std::int16_t* pcm, int n);

 private:
  struct Channel;
  // The section's coefficients for the channel's sweep position.
  static void Tune(Channel& c);
  template <int count, typename Io>
  static void Run(Channel* const* channels, const Io& io, int n);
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
  // The channels side by side, each one's shelf on a 16-bit sample scaled to +-1 (a result that is
  // not a number becomes 0), held to +-1 and scaled back.
  template <int count>
  static void Run(LowShelfFilter* const* shelves, float* const* bufs, int n);
  LowShelfFilter shelf_[2];
};
