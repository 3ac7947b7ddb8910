#include "telqua/engine/WahBass.h"

#include <cmath>

#include "telqua/engine/FloatLanes.h"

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

WahSection WahSweepSection(std::uint32_t counter, float phaseStep, float phase, float minimum, float depth,
                           float q) {
  const double count = static_cast<double>(counter) + 1;
  const double cosine = (std::cos(count * phaseStep + phase) + 1) / 2;
  const double m = minimum + (1 - minimum) * depth * cosine;
  const double w0 = 3.1415927 * std::exp(6 * (m - 1));
  return WahSection{std::cos(w0), std::sin(w0) / (2 * q)};
}

void Wah::Tune(Channel& c) {
  const WahSection s = WahSweepSection(c.counter, c.phaseStep, c.phase, c.minimum, c.depth, c.q);
  c.b0 = c.b2 = static_cast<float>((1 - s.cw) / 2);
  c.b1 = static_cast<float>(1 - s.cw);
  c.a1 = static_cast<float>(-2 * s.cw);
  c.a2 = static_cast<float>(1 - s.alpha);
  // A multiplication by the reciprocal instead of a division on the chain from one output to the
  // next; the samples move by far less than one can hear.
  c.inverseA0 = static_cast<float>(1 / static_cast<double>(static_cast<float>(1 + s.alpha)));
}

namespace {

using lanes::F4;
using lanes::Splat;

// The channels' section memories in the low lanes of vectors, and what a step of any section does
// around its filter: the 16-bit sample scaled to +-1, a result that is not finite made 0 (anything
// else gives NaN less itself), the output held to +-1 and scaled back.
struct SectionLanes {
  F4 x1, x2, y1, y2;

  template <typename Memories>
  SectionLanes(Memories* const* m, int count) {
    const Memories& l = *m[0];
    const Memories& r = *m[count - 1];
    x1 = F4{l.x1, r.x1, 0, 0};
    x2 = F4{l.x2, r.x2, 0, 0};
    y1 = F4{l.y1, r.y1, 0, 0};
    y2 = F4{l.y2, r.y2, 0, 0};
  }
  template <typename Memories>
  void Store(Memories* const* m, int count) const {
    for (int c = 0; c < count; ++c) {
      m[c]->x1 = x1[c];
      m[c]->x2 = x2[c];
      m[c]->y1 = y1[c];
      m[c]->y2 = y2[c];
    }
  }
  template <typename Filter>
  F4 Step(F4 in, const Filter& filter) {
    const F4 x = in * Splat(3.051850947599719e-05f);
    F4 y = filter(x, *this);
    y = y - y == Splat(0.0f) ? y : Splat(0.0f);
    Shift(x, y);
    return y;
  }
  // Step without making a result that is not finite 0: the same where every result is finite.
  template <typename Filter>
  F4 StepUnchecked(F4 in, const Filter& filter) {
    const F4 x = in * Splat(3.051850947599719e-05f);
    const F4 y = filter(x, *this);
    Shift(x, y);
    return y;
  }
  void Shift(F4 x, F4 y) {
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  // A step's result as a 16-bit-valued sample.
  static F4 Output(F4 y) { return lanes::Min(lanes::Max(y, Splat(-1.0f)), Splat(1.0f)) * Splat(32767.0f); }
};

// The samples of `count` channels at i as lanes, and back.
inline F4 Gather(float* const* bufs, int count, int i) {
  return F4{bufs[0][i], bufs[count - 1][i], 0, 0};
}

inline void Scatter(float* const* bufs, int count, int i, F4 v) {
  for (int c = 0; c < count; ++c) bufs[c][i] = v[c];
}

// Channels in float buffers of their own.
template <int count>
struct FloatIo {
  float* const* bufs;
  F4 Load(int i) const { return Gather(bufs, count, i); }
  void Store(int i, F4 v) const { Scatter(bufs, count, i, v); }
};

// A stereo block as the engine holds it: 16-bit frames in, and out as the engine converts floats.
struct PcmIo {
  std::int16_t* pcm;
  F4 Load(int i) const {
    return F4{static_cast<float>(pcm[2 * i]), static_cast<float>(pcm[2 * i + 1]), 0, 0};
  }
  void Store(int i, F4 v) const {
    const F4 held = lanes::Min(lanes::Max(v == v ? v : Splat(0.0f), Splat(-32768.0f)), Splat(32767.0f));
    const lanes::I4 whole = __builtin_convertvector(held, lanes::I4);
    pcm[2 * i] = static_cast<std::int16_t>(whole[0]);
    pcm[2 * i + 1] = static_cast<std::int16_t>(whole[1]);
  }
};

}  // namespace

// The channels side by side in the lanes. Channels run together are tuned together: their counts agree
// from any initialisation on. A stretch between two tunings runs first without the step's check for a
// result that is not finite, which would sit on the chain from one output to the next; only where one
// shows up does the stretch run again from its start with the check.
template <int count, typename Io>
void Wah::Run(Channel* const* channels, const Io& io, int n) {
  Channel& l = *channels[0];
  Channel& r = *channels[count - 1];
  SectionLanes m(channels, count);
  for (int i = 0; i < n;) {
    if (l.counter % kTuneEvery == 0) {
      Tune(l);
      if (count == 2) Tune(r);
    }
    const F4 b0 = {l.b0, r.b0, 0, 0}, b1 = {l.b1, r.b1, 0, 0}, b2 = {l.b2, r.b2, 0, 0};
    const F4 a1 = {l.a1, r.a1, 0, 0}, a2 = {l.a2, r.a2, 0, 0}, inverseA0 = {l.inverseA0, r.inverseA0, 0, 0};
    // The last output comes in last, so that as little as possible waits on it.
    auto filter = [&](F4 x, const SectionLanes& s) {
      return (b0 * x + b1 * s.x1 + b2 * s.x2 - a2 * s.y2 - a1 * s.y1) * inverseA0;
    };
    const std::uint32_t untilTune = kTuneEvery - l.counter % kTuneEvery;
    const int steps = n - i < static_cast<int>(untilTune) ? n - i : static_cast<int>(untilTune);
    F4 out[kTuneEvery];
    const SectionLanes start = m;
    lanes::I4 unfinite = {0, 0, 0, 0};
    for (int k = 0; k < steps; ++k) {
      out[k] = m.StepUnchecked(io.Load(i + k), filter);
      unfinite |= out[k] - out[k] != Splat(0.0f);
    }
    if (unfinite[0] | unfinite[1]) {
      m = start;
      for (int k = 0; k < steps; ++k) out[k] = m.Step(io.Load(i + k), filter);
    }
    for (int k = 0; k < steps; ++k) io.Store(i + k, SectionLanes::Output(out[k]));
    for (int c = 0; c < count; ++c) channels[c]->counter += steps;
    i += steps;
  }
  m.Store(channels, count);
}

void Wah::Process(float* buf, int n, int channel) {
  Channel* channels[1] = {&ch_[channel]};
  float* bufs[1] = {buf};
  Run<1>(channels, FloatIo<1>{bufs}, n);
}

void Wah::ProcessPair(float* left, float* right, int n) {
  if (ch_[0].counter != ch_[1].counter) {
    Process(left, n, 0);
    Process(right, n, 1);
    return;
  }
  Channel* channels[2] = {&ch_[0], &ch_[1]};
  float* bufs[2] = {left, right};
  Run<2>(channels, FloatIo<2>{bufs}, n);
}

bool Wah::ProcessInterleaved(std::int16_t* pcm, int n) {
  if (ch_[0].counter != ch_[1].counter) return false;
  Channel* channels[2] = {&ch_[0], &ch_[1]};
  Run<2>(channels, PcmIo{pcm}, n);
  return true;
}

template <int count>
void SuperBass::Run(LowShelfFilter* const* shelves, float* const* bufs, int n) {
  const LowShelfFilter& l = *shelves[0];
  const LowShelfFilter& r = *shelves[count - 1];
  const F4 b0 = {l.b0, r.b0, 1, 1}, b1 = {l.b1, r.b1, 0, 0}, b2 = {l.b2, r.b2, 0, 0};
  const F4 a0 = {l.a0, r.a0, 1, 1}, a1 = {l.a1, r.a1, 0, 0}, a2 = {l.a2, r.a2, 0, 0};
  auto filter = [&](F4 x, const SectionLanes& s) {
    return (b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2) / a0;
  };
  SectionLanes m(shelves, count);
  for (int i = 0; i < n; ++i)
    Scatter(bufs, count, i, SectionLanes::Output(m.Step(Gather(bufs, count, i), filter)));
  m.Store(shelves, count);
}

void SuperBass::Process(float* buf, int n, int channel) {
  LowShelfFilter* shelves[1] = {&shelf_[channel]};
  float* bufs[1] = {buf};
  Run<1>(shelves, bufs, n);
}

void SuperBass::ProcessPair(float* left, float* right, int n) {
  LowShelfFilter* shelves[2] = {&shelf_[0], &shelf_[1]};
  float* bufs[2] = {left, right};
  Run<2>(shelves, bufs, n);
}
