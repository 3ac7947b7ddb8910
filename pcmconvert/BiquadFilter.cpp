#include "pcmconvert/BiquadFilter.h"

#include <cmath>
#include <numbers>

bool BiquadFilter::Design(Kind kind, double cutoffHz, double q, int rate) {
  m_active = false;
  Reset();
  if (rate <= 0 || !(cutoffHz > 0) || cutoffHz >= rate / 2.0 || !(q > 0)) return false;
  const double w = 2 * std::numbers::pi * cutoffHz / rate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  const double a0 = 1 + alpha;
  const double side = kind == Kind::kLowPass ? (1 - c) / 2 : (1 + c) / 2;
  m_b0 = side / a0;
  m_b1 = (kind == Kind::kLowPass ? 2 * side : -2 * side) / a0;
  m_b2 = side / a0;
  m_a1 = -2 * c / a0;
  m_a2 = (1 - alpha) / a0;
  m_active = true;
  return true;
}

float BiquadFilter::Process(int channel, float x) {
  if (!m_active || channel < 0 || channel >= kMaxChannels) return x;
  return ProcessChecked(channel, x);
}
