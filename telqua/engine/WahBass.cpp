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

float Wah::Step(Channel& c, float in) {
  if (c.counter % 30 == 0) {
    const double count = static_cast<double>(c.counter) + 1;
    const double cosine = (std::cos(count * c.phaseStep + c.phase) + 1) / 2;
    const double m = c.minimum + (1 - c.minimum) * c.depth * cosine;
    const double w0 = 3.1415927 * std::exp(6 * (m - 1));
    const double alpha = std::sin(w0) / (2 * c.q);
    const double cw = std::cos(w0);
    c.b0 = c.b2 = static_cast<float>((1 - cw) / 2);
    c.b1 = static_cast<float>(1 - cw);
    c.a0 = static_cast<float>(1 + alpha);
    c.a1 = static_cast<float>(-2 * cw);
    c.a2 = static_cast<float>(1 - alpha);
  }
  ++c.counter;
  return SectionStep(c, in);
}

void Wah::Process(float* buf, int n, int channel) {
  Channel& c = ch_[channel];
  for (int i = 0; i < n; ++i) buf[i] = Step(c, buf[i]);
}

// The two channels' filters wait on their own last outputs only, so side by side they overlap.
void Wah::ProcessPair(float* left, float* right, int n) {
  for (int i = 0; i < n; ++i) {
    left[i] = Step(ch_[0], left[i]);
    right[i] = Step(ch_[1], right[i]);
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
