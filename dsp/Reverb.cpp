#include "dsp/Reverb.h"

#include <algorithm>

int ReverbSamples(int metres, int rate) {
  const float perMetre = 1.0f / 330.0f;
  return static_cast<int>(static_cast<double>(metres) * rate * static_cast<double>(perMetre));
}

void ReverbChannel::DrawTaps(const ReverbSettings& s, int rate, FxRandom& random) {
  if (s.taps < 1) return;
  taps_.count = static_cast<std::int16_t>(s.taps > 100 ? 100 : s.taps);
  ReverbTapTableInit(taps_, taps_.count, 2 * ReverbSamples(s.spread, rate), ReverbSamples(s.preDelay, rate),
                     2 * ReverbSamples(s.decay, rate), random);
}

void ReverbChannel::ClearRing() {
  std::fill(ring_.begin(), ring_.end(), 0.0f);
}

void ReverbChannel::Process(float* buf, int n) {
  float* ring = ring_.data();
  std::uint16_t w = writeIndex_;
  const int count = taps_.count < 0 ? 0 : taps_.count > 100 ? 100 : taps_.count;
  for (int i = 0; i < n; ++i) {
    const float x = buf[i] * (1.0f / 32768.0f);
    ring[w] = x - feedbackGain_ * ring[static_cast<std::uint16_t>(w - feedbackDelay_)];
    float acc = x;
    for (int t = 0; t < count; ++t)
      acc += taps_.gain[t] * ring[static_cast<std::uint16_t>(w - taps_.delay[t])];
    buf[i] = Limit(acc * wetGain_ + x, -1.0f, 1.0f) * 32767.0f;
    ++w;
  }
  writeIndex_ = w;
}
