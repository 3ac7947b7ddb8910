// One channel of the multi-tap reverb over a feedback ring of 65536 floats.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/FxBlocks.h"

struct ReverbSettings {
  int taps = 20;
  int spread = 20;          // metres at 330 m/s
  int preDelay = 5;         // metres: the base of the tap delays
  int decay = 10;           // metres
  int feedbackLength = 20;  // metres
  int wetDb = -10;
  int feedbackDb = -10;
};

// Samples that sound travels in the given metres at 330 m/s.
int ReverbSamples(int metres, int rate);

class ReverbChannel {
 public:
  static constexpr int kMaxDelay = 65535;

  ReverbChannel() : ring_(65536, 0.0f) {}

  void SetGains(float wetGain, float feedbackGain) {
    wetGain_ = wetGain;
    feedbackGain_ = feedbackGain;
  }
  // A delay longer than the ring holds is the ring's longest, not what is left of it after 16 bits.
  void SetFeedbackDelay(int samples) {
    feedbackDelay_ = static_cast<std::uint16_t>(samples < 0 ? 0 : samples > kMaxDelay ? kMaxDelay : samples);
  }
  // Draws new taps from the settings' distances; a tap count below 1 keeps the old taps.
  void DrawTaps(const ReverbSettings& s, int rate, FxRandom& random);
  void ClearRing();
  // One channel's samples in 16-bit units, in place.
  void Process(float* buf, int n);

  const ReverbTapTable& taps() const { return taps_; }
  std::uint16_t feedbackDelay() const { return feedbackDelay_; }
  float wetGain() const { return wetGain_; }
  float feedbackGain() const { return feedbackGain_; }
  std::uint16_t writeIndex() const { return writeIndex_; }

 private:
  std::uint16_t writeIndex_ = 0;
  ReverbTapTable taps_;
  std::uint16_t feedbackDelay_ = 0;
  float feedbackGain_ = 0;
  float wetGain_ = 0;
  std::vector<float> ring_;
};
