// Short-time Fourier phase vocoder: shifts the pitch by a factor and keeps the duration.
#pragma once

#include <vector>

#include "dsp/FxBlocks.h"
#include "telqua/engine/RealFft.h"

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
  // Bins 0..n/2 rounded up to whole lanes of four.
  static constexpr int kBinRoom = kMaxFrame / 2 + 4;

  // Each channel keeps its own FIFOs and phases, so the channels never feed each other.
  struct Channel {
    std::vector<float> inFifo, outFifo, lastPhase, sumPhase, accum;
    int rover = 0;
  };
  void BuildFrameTables();
  void BuildShiftTables();
  void ClearChannel(Channel& c);
  void ProcessFrame(Channel& c);
  void Analyse(Channel& c);
  void MoveBins();
  void Synthesise(Channel& c);

  PitchSettings settings_;
  float pitchFactor_ = 1.0f;
  int rate_ = 44100;
  // At a factor of 1 with windows that overlap to a constant, a frame gives back its input, so the
  // shifter is only its delay.
  bool passThrough_ = true;
  bool dirty_[2] = {true, true};
  Channel ch_[2];
  RealFft fft_;
  std::vector<float> window_, synthesisWindow_, frame_;
  // Per bin: the phase a stationary bin advances by in one hop, wrapped; the analysis bin that feeds
  // it after the shift (-1 for none); and that bin's hop advance at its new place, wrapped.
  std::vector<float> hopPhase_, shiftAdvance_;
  std::vector<int> shiftSource_;
  // Per bin: transform, magnitudes and phase deviations from the stationary advance.
  std::vector<float> re_, im_, magn_, deviation_, synMagn_, synDeviation_;
  ResonantSection highPass_[2], lowPass_[2];
};
