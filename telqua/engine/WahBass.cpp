#include "telqua/engine/WahBass.h"

#include <cmath>

void Wah::Init(int rate) {
  for (Channel& c : ch_) {
    c = Channel{};
    c.phaseStep = static_cast<float>(4 * 3.14159265358979323846 / rate);
    c.q = 3.0f;
  }
}

void Wah::Configure(int rateTenths, int depthHundredths, int resonanceTenths, int rate) {
  const float hz = static_cast<float>(rateTenths * 0.1);
  const float step = static_cast<float>(2 * hz * 3.1415927 / rate);
  for (int i = 0; i < 2; ++i) {
    Channel& c = ch_[i];
    const float minimum = c.minimum;
    c = Channel{};
    c.minimum = minimum;
    c.phase = i == 0 ? 0.0f : 3.14159274f;
    c.phaseStep = step;
    c.depth = static_cast<float>(depthHundredths * 0.01);
    // A resonance of 0 would divide by zero in the design.
    c.q = static_cast<float>((resonanceTenths < 1 ? 1 : resonanceTenths) * 0.1);
  }
}

void Wah::Tune(Channel& c) {
  const double count = static_cast<double>(c.counter) + 1;
  const double cosine = (std::cos(count * c.phaseStep + c.phase) + 1) / 2;
  const double m = c.minimum + (1 - c.minimum) * c.depth * cosine;
  const double w0 = 3.1415927 * std::exp(6 * (m - 1));
  const double alpha = std::sin(w0) / (2 * c.q);
  const double cw = std::cos(w0);
  c.b0 = c.b2 = static_cast<float>((1 - cw) / 2);
  c.b1 = static_cast<float>(1 - cw);
  c.a1 = static_cast<float>(-2 * cw);
  c.a2 = static_cast<float>(1 - alpha);
  // A multiplication by the reciprocal instead of a division on the chain from one output to the
  // next; the samples move by far less than one can hear.
  c.inverseA0 = static_cast<float>(1 / static_cast<double>(static_cast<float>(1 + alpha)));
}

inline float Wah::Step(Channel& c, float in) {
  const float x = in * 3.051850947599719e-05f;
  // The last output comes in last, so that as little as possible waits on it.
  float y = (c.b0 * x + c.b1 * c.x1 + c.b2 * c.x2 - c.a2 * c.y2 - c.a1 * c.y1) * c.inverseA0;
  if (!std::isfinite(y)) y = 0;
  c.x2 = c.x1;
  c.x1 = x;
  c.y2 = c.y1;
  c.y1 = y;
  return Limit(y, -1.0f, 1.0f) * 32767.0f;
}

void Wah::Process(float* buf, int n, int channel) {
  Channel c = ch_[channel];
  for (int i = 0; i < n; ++i) {
    if (c.counter % kTuneEvery == 0) Tune(c);
    ++c.counter;
    buf[i] = Step(c, buf[i]);
  }
  ch_[channel] = c;
}

namespace {

typedef float F4 __attribute__((vector_size(16)));

F4 Splat(float v) {
  return F4{v, v, v, v};
}

}  // namespace

// Both channels as the low two lanes of one vector: the same operations as Step, lane by lane. They
// are tuned together while their counts agree, which they do from any initialisation on.
void Wah::ProcessPair(float* left, float* right, int n) {
  Channel& l = ch_[0];
  Channel& r = ch_[1];
  if (l.counter != r.counter) {
    Process(left, n, 0);
    Process(right, n, 1);
    return;
  }
  F4 x1 = {l.x1, r.x1, 0, 0}, x2 = {l.x2, r.x2, 0, 0}, y1 = {l.y1, r.y1, 0, 0}, y2 = {l.y2, r.y2, 0, 0};
  const F4 scale = Splat(3.051850947599719e-05f), one = Splat(1.0f), zero = Splat(0.0f), full = Splat(32767.0f);
  for (int i = 0; i < n;) {
    if (l.counter % kTuneEvery == 0) {
      Tune(l);
      Tune(r);
    }
    const F4 b0 = {l.b0, r.b0, 0, 0}, b1 = {l.b1, r.b1, 0, 0}, b2 = {l.b2, r.b2, 0, 0};
    const F4 a1 = {l.a1, r.a1, 0, 0}, a2 = {l.a2, r.a2, 0, 0}, inverseA0 = {l.inverseA0, r.inverseA0, 0, 0};
    const std::uint32_t untilTune = kTuneEvery - l.counter % kTuneEvery;
    const int m = n - i < static_cast<int>(untilTune) ? n - i : static_cast<int>(untilTune);
    for (int k = i; k < i + m; ++k) {
      const F4 x = F4{left[k], right[k], 0, 0} * scale;
      F4 y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2 - a1 * y1) * inverseA0;
      // Finite values only: anything else gives NaN here.
      y = y - y == zero ? y : zero;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      const F4 out = (y < -one ? -one : y > one ? one : y) * full;
      left[k] = out[0];
      right[k] = out[1];
    }
    l.counter += m;
    r.counter += m;
    i += m;
  }
  for (int c = 0; c < 2; ++c) {
    ch_[c].x1 = x1[c];
    ch_[c].x2 = x2[c];
    ch_[c].y1 = y1[c];
    ch_[c].y2 = y2[c];
  }
}

void SuperBass::Process(float* buf, int n, int channel) {
  LowShelfFilter& f = shelf_[channel];
  for (int i = 0; i < n; ++i) buf[i] = Step(f, buf[i]);
}

void SuperBass::ProcessPair(float* left, float* right, int n) {
  for (int i = 0; i < n; ++i) {
    left[i] = Step(shelf_[0], left[i]);
    right[i] = Step(shelf_[1], right[i]);
  }
}
