// Short-time Fourier phase vocoder: shifts the pitch by a factor and keeps the duration.
#pragma once

#include <vector>

#include "dsp/FxBlocks.h"

struct PitchSettings {
  float octaves = 0;  // -1..1
  int frameSize = 2048;
  int oversampling = 4;
};

class PitchShifter {
 public:
  static constexpr int kMaxFrame = 4096;

  PitchShifter();
  void Init(int rate, int channels);
  void Configure(const PitchSettings& s);
  // The work buffers are cleared before the next pass of each channel.
  void MarkDirty() { dirty_[0] = dirty_[1] = true; }
  void Process(float* buf, int n, int channel);
  const PitchSettings& settings() const { return settings_; }

 private:
  // Each channel keeps its own FIFOs and spectra, so the channels never feed each other.
  struct Channel {
    std::vector<float> inFifo, outFifo, work, lastPhase, sumPhase, accum, anaFreq, anaMagn, synFreq, synMagn;
    int rover = 0;
  };
  void ClearChannel(Channel& c);
  void ProcessFrame(Channel& c);

  PitchSettings settings_;
  float pitchFactor_ = 1.0f;
  int rate_ = 44100;
  bool dirty_[2] = {true, true};
  Channel ch_[2];
  ResonantSection highPass_[2], lowPass_[2];
};
