// Delay- and oscillator-based effects: echo, flanger/chorus, phaser, vibrato, amplitude modulation.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/FxBlocks.h"

// Echo over a ring of past output samples: one tap after the delay at the given level and one after
// twice the delay at half the level.
class Echo {
 public:
  static constexpr float kMaxDelaySec = 2.0f;

  void Init(int rate, int channels);
  void Free();
  void Configure(float delaySec, float level);
  void Clear();
  // Interleaved samples, in place.
  void Process(std::int16_t* pcm, int samples);

  float delaySec() const { return delaySec_; }
  float level() const { return level_; }
  int firstTap() const { return d1_; }

 private:
  std::vector<std::int16_t> ring_;
  std::uint32_t mask_ = 0, pos_ = 0;
  int rate_ = 44100, channels_ = 2;
  int d1_ = 0, d2_ = 0;
  float delaySec_ = 0.6f, level_ = 0.5f;
};

struct SweepSettings {
  int wet = 250;
  int dry = 200;
  int depth = 50;
  int rate = 5;  // tenths of a thousandth of a degree per sample
  int feedback = 100;
};

// Flanger (waveform 0) and chorus (waveform 1): a swept tap on a delay line per channel.
class FlangerChorus {
 public:
  explicit FlangerChorus(int waveform) : waveform_(waveform) {}
  void Init(int rate, int channels);
  void Free();
  void Configure(const SweepSettings& s) { settings_ = s; }
  void ClearLines();
  void Process(float* buf, int n, int channel);
  const SweepSettings& settings() const { return settings_; }

 private:
  int waveform_;
  SweepSettings settings_;
  float phaseDeg_ = 0;
  int rate_ = 44100, channels_ = 2;
  FxDelayLine lines_[2];
};

struct PhaserSettings {
  int minHz = 440;
  int maxHz = 1600;
  int rate = 50;  // hundredths of a hertz
  int depthTenths = 10;
  int feedbackPercent = 69;
};

class Phaser {
 public:
  // Sweep limits and oscillator step for the rate; feedback and depth from the settings.
  void Configure(const PhaserSettings& s, int rate);
  void SetFeedback(float f) { feedback_ = f; }
  void Reset();
  void Process(float* buf, int n, int channel);
  // Both channels of a stereo block side by side; they share one sweep while they are in step.
  void ProcessPair(float* left, float* right, int n);
  const PhaserSettings& settings() const { return settings_; }

 private:
  struct Channel {
    float lfoPhase = 0;
    float zm1 = 0;
    float stage[6] = {};
  };
  // The samples of a stretch are swept together: their all-pass coefficient a and its square and cube.
  static constexpr int kStretch = 256;
  struct Sweeps {
    alignas(16) float a[kStretch];
    alignas(16) float a2[kStretch];
    alignas(16) float a3[kStretch];
  };
  // The coefficients of the channel's next n samples (n <= kStretch); the channel's phase moves on.
  void Sweep(Channel& c, int n, Sweeps& out) const;
  float Step(Channel& c, float x, float a, float a2, float a3) const;
  template <int count>
  void Run(Channel* const* channels, float* const* bufs, int n);
  PhaserSettings settings_;
  float dmin_ = 0, dmax_ = 0, lfoInc_ = 0, feedback_ = 0.7f, depth_ = 1.0f;
  Channel ch_[2];
};

class Vibrato {
 public:
  void Init(int rate, int channels);
  void Free();
  void Configure(int periodHundredths, int depth, int rate, int channels);
  void Clear();
  void Process(float* buf, int n, int channel);

 private:
  void FillTable(int depth);

  int bufLen_ = 0, depth_ = 25, period_ = 1, tableLen_ = 0;
  int readPos_[2] = {}, writePos_[2] = {};
  int lfoIndex_ = 0;
  std::vector<double> buffer_[2];
  std::vector<double> table_;
};

class AmpModulation {
 public:
  void Configure(int depthPercent, int periodMs, bool triangle) {
    depth_ = static_cast<std::int16_t>(depthPercent);
    period_ = static_cast<std::int16_t>(periodMs);
    triangle_ = triangle;
  }
  void ResetPhase() { phase_ = 0; }
  void Process(float* buf, int n, int rate);

 private:
  std::int16_t depth_ = 20, period_ = 1000;
  bool triangle_ = false;
  float phase_ = 0;
};
