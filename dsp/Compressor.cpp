/*
 * Applies a feed-forward compressor. Configure turns the dB threshold, the ratio in tenths and the
 * millisecond times into a linear threshold, a slope and one-pole coefficients. Both process
 * methods track a mean-square envelope and smooth the gain toward a power-law target, then store
 * the envelope and gain for the next call.
 */
#include "dsp/Compressor.h"

#include <cmath>

#include "dsp/FxBlocks.h"

void Compressor::Configure(const CompressorSettings& s, int rate) {
  settings_ = s;
  // The threshold sits 3 dB below the setting: -20 becomes 10^(-23/20), about 0.0708.
  threshold_ = static_cast<float>(DbToLinear(static_cast<short>(s.thresholdDb - 3)));
  slope_ = static_cast<float>(s.ratioTenths * 0.1);
  attackCoef_ = static_cast<float>(DecayCoefFromMs(static_cast<float>(s.attackMs), rate));
  releaseCoef_ = static_cast<float>(DecayCoefFromMs(static_cast<float>(s.releaseMs), rate));
  // The envelope follows whichever time constant is shorter.
  envCoef_ = s.attackMs < s.releaseMs ? attackCoef_ : releaseCoef_;
}

void Compressor::Process(float* buf, int n) {
  const float t2 = threshold_ * threshold_;
  // The target gain is (ms/t2)^((slope-1)/2). With slope 0.5, an amplitude four times the
  // threshold gives an ms ratio of 16 and a gain of 16^-0.25 = 0.5.
  const float exponent = slope_ * 0.5f - 0.5f;
  float ms = meanSquare_;
  float g = gain_;
  for (int i = 0; i < n; ++i) {
    const float x = buf[i] * (1.0f / 32768.0f);
    ms = (1 - envCoef_) * x * x + envCoef_ * ms;
    const float target = ms < t2 ? 1.0f : std::pow(ms / t2, exponent);
    // Moving down toward a lower target uses the attack coefficient; moving up uses the release
    // coefficient.
    if (target < g) {
      g = (1 - attackCoef_) * target + attackCoef_ * g;
    } else {
      g = (1 - releaseCoef_) * target + releaseCoef_ * g;
    }
    const float y = Limit(x * g, -1.0f, 1.0f) * 32768.0f;
    buf[i] = y > 32767.0f ? 32767.0f : y;
  }
  meanSquare_ = ms;
  gain_ = g;
}

void Compressor::ProcessInterleaved(std::int16_t* pcm, int frames, int channels) {
  const float t2 = threshold_ * threshold_;
  const float exponent = slope_ * 0.5f - 0.5f;
  const float perChannel = 1.0f / channels;
  float ms = meanSquare_;
  float g = gain_;
  for (int f = 0; f < frames; ++f) {
    std::int16_t* frame = pcm + static_cast<long>(f) * channels;
    float power = 0;
    for (int c = 0; c < channels; ++c) {
      const float x = frame[c] * (1.0f / 32768.0f);
      power += x * x;
    }
    ms = envCoef_ * ms + (1 - envCoef_) * power * perChannel;
    const float target = ms < t2 ? 1.0f : std::pow(ms / t2, exponent);
    if (target < g) {
      g = attackCoef_ * g + (1 - attackCoef_) * target;
    } else {
      g = releaseCoef_ * g + (1 - releaseCoef_) * target;
    }
    for (int c = 0; c < channels; ++c)
      frame[c] = ToPcm16(Limit(frame[c] * (1.0f / 32768.0f) * g, -1.0f, 1.0f) * 32768.0f);
  }
  meanSquare_ = ms;
  gain_ = g;
}
