// Distortion, overdrive, noise gate and invert: per-channel passes over 16-bit-valued floats.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/FxBlocks.h"
#include "telqua/engine/DiodeNodeTable.h"
#include "telqua/engine/FourStepCascade.h"
#include "telqua/engine/OverdriveLanes.h"
#include "telqua/engine/OverdrivePairLanes.h"
#include "telqua/engine/OverdriveSingleLanes.h"

struct DistortionSettings {
  int slewLimit = 10000;
  int outputGain = 20;
  int drive = 555;
  int lowPassHz = 350;  // feeds the input high-pass bank
  int noiseHz = 3000;   // the resonator's frequency
};

class Distortion {
 public:
  // Resets both banks and tunes them for the settings.
  void Configure(const DistortionSettings& s, int rate, int channels);
  void Process(float* buf, int n, int channel);
  // Both channels of a stereo pass at once: the same samples as a pass of each.
  void ProcessPair(float* left, float* right, int n);
  // A stereo block as the engine holds it, in place: the samples that converting it to floats,
  // ProcessPair and converting back give. False (the block untouched) where the input bank has
  // other than its four stages.
  bool ProcessInterleaved(std::int16_t* pcm, int n);
  const DistortionSettings& settings() const { return settings_; }

 private:
  // ProcessPair's four-stage pass, from and to either form of the block (io: Load, Store).
  template <typename Io>
  void RunPair(const Io& io, int n);
  // Every stage of the chain in one pass over the samples, for `count` channels side by side, so the
  // stages' and channels' sample-to-sample chains overlap instead of running one after the other.
  template <int count>
  void Fused(float* const* bufs, const int* channels, int n);

  DistortionSettings settings_;
  OnePoleBank input_;
  OnePoleBank resonator_;
  int lastValue_[2] = {};
  int rate_ = 44100, channels_ = 2;
};

struct OverdriveSettings {
  int resistance = 520;
  int lowPassHz = 3500;
  int lowPassOn = 0;
};

class Overdrive {
 public:
  // Designs the oversampled sections for the rate and clears every state.
  void Init(int rate, int channels);
  void Configure(const OverdriveSettings& s);
  void Process(float* buf, int n, int channel);
  // Both channels of a stereo pass side by side: what a pass of each gives.
  void ProcessPair(float* left, float* right, int n);
  const OverdriveSettings& settings() const { return settings_; }
  // The four sub-samples side by side where the processor has AVX2 (the default there); the same
  // samples either way.
  void UseWideLanes(bool on) { wide_ = on && OverdriveLanesAvailable(); }
  // A stereo block as the engine holds it, in place, where an interleaved pass applies: both channels
  // sounding and the low-pass off. The AVX-512 pass leaves the very samples that converting the block
  // to floats, ProcessPair and converting back leave; the single-precision pass (AVX2 and FMA) leaves
  // them within rounding. False leaves the block untouched for that way.
  bool ProcessInterleaved(std::int16_t* pcm, int n);
  // The AVX-512 pass where the processor has it; taken before the single-precision pass.
  void UsePairLanes(bool on) { pairLanes_ = on && OverdrivePairLanesAvailable(); }
  // The single-precision pass where the processor has AVX2 and FMA (the default there).
  void UseSingleLanes(bool on) { singleLanes_ = on && OverdriveSingleLanesAvailable(); }

 private:
  bool Silent(const float* buf, int n, int channel);
  void Dispatch(float* const* bufs, const int* channels, int count, int n);
  template <int count>
  void Run(float* const* bufs, const int* channels, int n);
  void RunWide(float* const* bufs, const int* channels, int count, int n);
  // The wide passes' constants and channel states, and back.
  void LoadLanes(const int* channels, int count, OverdriveLaneState* states);
  void StoreLanes(const int* channels, int count, const OverdriveLaneState* states);

  OverdriveSettings settings_;
  int rate_ = 44100, channels_ = 2;
  double c1_ = 0, c2_ = 0;
  // The smoothing of the four sub-samples as one step from the state before them: sub-sample j's
  // smoothed value is grow[j] s + fromLast[j] p + fromNext[j] in, sub-samples 0-1 and 2-3 in pairs.
  FourStepCascade::Pair grow_[2] = {}, fromLast_[2] = {}, fromNext_[2] = {};
  // Per channel: the smoothed input, the last scaled input (the sub-samples run from it to the next
  // one) and the state of the two sections at four times the rate.
  double s_[2] = {}, p_[2] = {};
  FourStepCascade sections_;
  FourStepCascade::State sectionState_[2];
  DiodeNodeTable diode_;
  OnePoleBank lowPass_;
  OverdriveLanes lanes_;
  bool wide_ = OverdriveLanesAvailable();
  // The single-precision pass by default wherever it runs: on a processor with AVX-512 too it takes less
  // time than the AVX-512 pass (the same blocks, one core, side by side).
  bool pairLanes_ =
      OverdrivePairLanesAvailable() && (OverdrivePairLanesAskedFor() || !OverdriveSingleLanesAvailable());
  bool singleLanes_ = OverdriveSingleLanesAvailable();
  // The diode table in single precision for that pass.
  std::vector<float> singleCubics_;
};

struct GateSettings {
  int openThreshold = 500;
  std::uint32_t holdSamples = 0;
  std::uint32_t releaseSamples = 0;
  std::uint32_t attackSamples = 0;
  int closeThreshold = 410;
};

class NoiseGate {
 public:
  void Configure(const GateSettings& s) { settings_ = s; }
  void Reset();
  void Process(float* buf, int n);
  const GateSettings& settings() const { return settings_; }

 private:
  GateSettings settings_;
  std::uint32_t quietCount_ = 0, attackPos_ = 0, releasePos_ = 0;
  bool open_ = false;
  float attackGain_ = 1.0f, releaseGain_ = 1.0f;
};

void InvertProcess(float* buf, int n);
