// Mean-square compressor whose envelope and gain carry on from one channel pass to the next.
#pragma once

#include <cstdint>

struct CompressorSettings {
  int thresholdDb = -20;
  int ratioTenths = 5;
  int attackMs = 1;
  int releaseMs = 10;
};

class Compressor {
 public:
  void Configure(const CompressorSettings& settings, int rate);
  void ResetGain() { gain_ = 1.0f; }
  void RestoreMeanSquare(float ms) { meanSquare_ = ms; }
  // One channel's samples in 16-bit units, in place.
  void Process(float* buf, int n);
  // Interleaved 16-bit frames in time order: one envelope over the frame's mean power, one gain for
  // every channel, so a stereo image never shifts.
  void ProcessInterleaved(std::int16_t* pcm, int frames, int channels);

  const CompressorSettings& settings() const { return settings_; }
  float threshold() const { return threshold_; }
  float gain() const { return gain_; }
  float meanSquare() const { return meanSquare_; }

 private:
  CompressorSettings settings_;
  float threshold_ = 0.0707946f;
  float slope_ = 0.5f;
  float attackCoef_ = 0, releaseCoef_ = 0, envCoef_ = 0;
  float meanSquare_ = 0;
  float gain_ = 1.0f;
};
