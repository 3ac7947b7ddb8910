#include "telqua/engine/PitchShifter.h"

#include <algorithm>
#include <cmath>

#include "telqua/engine/FloatLanes.h"

namespace {
const double kTwoPi = 2 * 3.14159265358979323846;

// Hann windows overlapping at a hop of n / osamp sum to a constant only when the hop divides the frame
// and there are at least three of them (the squared window's second harmonic cancels).
bool OverlapIsFlat(int frame, int osamp) {
  return osamp >= 3 && frame % osamp == 0;
}

double Wrap(double phase) {
  return phase - kTwoPi * std::nearbyint(phase / kTwoPi);
}
}  // namespace

PitchShifter::PitchShifter() {
  for (Channel& c : ch_) {
    c.inFifo.assign(kMaxFrame, 0);
    c.outFifo.assign(kMaxFrame, 0);
    c.lastPhase.assign(kBinRoom, 0);
    c.sumPhase.assign(kBinRoom, 0);
    c.accum.assign(2 * kMaxFrame, 0);
  }
  for (auto* v : {&re_, &im_, &magn_, &deviation_, &synMagn_, &synDeviation_, &hopPhase_, &shiftAdvance_})
    v->assign(kBinRoom, 0);
  shiftSource_.assign(kBinRoom, -1);
  frame_.assign(kMaxFrame, 0);
  BuildFrameTables();
  BuildShiftTables();
}

void PitchShifter::Init(int rate, int channels) {
  rate_ = rate;
  Configure(PitchSettings{});
  // Band sections kept for the controls; the vocoder does not apply them.
  BiquadHighPassDesign(highPass_, 200, 0.8f, rate, channels);
  BiquadLowPassDesign(lowPass_, 4000, 0.8f, rate, channels);
  for (Channel& c : ch_) c.rover = 0;
  MarkDirty();
}

void PitchShifter::Configure(const PitchSettings& s) {
  const bool frameChanged = s.frameSize != settings_.frameSize || s.oversampling != settings_.oversampling;
  const float factor = std::pow(2.0f, s.octaves);
  const bool factorChanged = factor != pitchFactor_;
  settings_ = s;
  pitchFactor_ = factor;
  if (frameChanged) BuildFrameTables();
  if (frameChanged || factorChanged) BuildShiftTables();
  const bool passThrough = pitchFactor_ == 1.0f && OverlapIsFlat(s.frameSize, s.oversampling);
  // The delay alone keeps no spectral state, so switching between it and the vocoder starts afresh.
  if (frameChanged || passThrough != passThrough_) {
    for (Channel& c : ch_) c.rover = 0;
    MarkDirty();
  }
  passThrough_ = passThrough;
}

void PitchShifter::BuildFrameTables() {
  const int n = settings_.frameSize;
  if (fft_.size() != n) fft_ = RealFft(n);
  window_.resize(static_cast<size_t>(n));
  synthesisWindow_.resize(static_cast<size_t>(n));
  // The squared Hann window overlaps to 3/8 of the oversampling: scaled so that a factor of 1 gives
  // back the input level. The inverse transform counts every bin but the end ones twice: halved here.
  const double scale = 8.0 / (3.0 * n * settings_.oversampling);
  for (int k = 0; k < n; ++k) {
    const double w = 0.5 - 0.5 * std::cos(kTwoPi * k / n);
    window_[k] = static_cast<float>(w);
    synthesisWindow_[k] = static_cast<float>(w * scale * 0.5);
  }
  const double expct = kTwoPi * (n / settings_.oversampling) / n;
  for (int k = 0; k <= n / 2; ++k) hopPhase_[k] = static_cast<float>(Wrap(k * expct));
}

// A bin k fed from analysis bin j = trunc(k / factor) runs at factor times j's frequency: per hop it
// advances by factor x j's deviation plus (2 pi / osamp)(factor j - k) + k expct, the large terms
// summed here in double and wrapped.
void PitchShifter::BuildShiftTables() {
  const int n = settings_.frameSize;
  const int half = n / 2;
  const double binPhase = kTwoPi / settings_.oversampling;
  const double expct = kTwoPi * (n / settings_.oversampling) / n;
  std::fill(shiftSource_.begin(), shiftSource_.end(), -1);
  std::fill(shiftAdvance_.begin(), shiftAdvance_.end(), 0.0f);
  for (int k = 0; k <= half; ++k) {
    const int index = static_cast<int>(k / pitchFactor_);
    const bool fed = index <= half;
    shiftSource_[k] = fed ? index : -1;
    const double from = fed ? static_cast<double>(pitchFactor_) * index : 0.0;
    shiftAdvance_[k] = static_cast<float>(Wrap(binPhase * (from - k) + k * expct));
  }
}

void PitchShifter::ClearChannel(Channel& c) {
  for (auto* v : {&c.inFifo, &c.outFifo, &c.lastPhase, &c.sumPhase, &c.accum})
    std::fill(v->begin(), v->end(), 0.0f);
}

void PitchShifter::Process(float* buf, int n, int channel) {
  Channel& c = ch_[channel];
  const int frame = settings_.frameSize;
  const int step = frame / settings_.oversampling;
  const int latency = frame - step;
  if (c.rover == 0) c.rover = latency;
  if (dirty_[channel]) {
    dirty_[channel] = false;
    ClearChannel(c);
  }
  float* in = c.inFifo.data();
  const float* out = c.outFifo.data();
  for (int i = 0; i < n; ++i) {
    in[c.rover] = buf[i];
    buf[i] = Limit(out[c.rover - latency], -32768.0f, 32767.0f);
    if (++c.rover < frame) continue;
    c.rover = latency;
    if (passThrough_) {
      // What a frame would give back: its oldest hop, one frame late.
      std::copy(in, in + step, c.outFifo.begin());
      std::copy(in + step, in + frame, in);
    } else {
      ProcessFrame(c);
    }
  }
}

void PitchShifter::ProcessFrame(Channel& c) {
  const int n = settings_.frameSize;
  const int step = n / settings_.oversampling;
  const int latency = n - step;
  for (int k = 0; k < n; ++k) frame_[k] = c.inFifo[k] * window_[k];
  fft_.Forward(frame_.data(), re_.data(), im_.data());
  Analyse(c);
  MoveBins();
  Synthesise(c);
  fft_.Inverse(re_.data(), im_.data(), frame_.data());

  float* accum = c.accum.data();
  for (int k = 0; k < n; ++k) accum[k] += synthesisWindow_[k] * frame_[k];
  std::copy(accum, accum + step, c.outFifo.begin());
  std::copy(accum + step, accum + step + n, accum);
  std::copy(c.inFifo.begin() + step, c.inFifo.begin() + step + latency, c.inFifo.begin());
}

// Each bin's magnitude, and how far its phase advanced beyond a stationary bin's since the last frame.
void PitchShifter::Analyse(Channel& c) {
  using namespace lanes;
  const int bins = settings_.frameSize / 2 + 1;
  for (int k = 0; k < bins; k += 4) {
    const F4 ph = Atan2(Load(&im_[k]), Load(&re_[k]));
    Store(&deviation_[k], WrapPhase(ph - Load(&c.lastPhase[k]) - Load(&hopPhase_[k])));
    Store(&c.lastPhase[k], ph);
  }
  for (int k = 0; k < bins; ++k) magn_[k] = 2 * std::sqrt(re_[k] * re_[k] + im_[k] * im_[k]);
}

void PitchShifter::MoveBins() {
  const int bins = settings_.frameSize / 2 + 1;
  for (int k = 0; k < bins; ++k) {
    const int from = shiftSource_[k];
    synMagn_[k] = from < 0 ? 0.0f : magn_[from];
    synDeviation_[k] = from < 0 ? 0.0f : deviation_[from];
  }
}

// Each bin's phase runs on at its new frequency.
void PitchShifter::Synthesise(Channel& c) {
  using namespace lanes;
  const int bins = settings_.frameSize / 2 + 1;
  const F4 factor = Splat(pitchFactor_);
  for (int k = 0; k < bins; k += 4) {
    F4 phase = Load(&c.sumPhase[k]) + factor * Load(&synDeviation_[k]) + Load(&shiftAdvance_[k]);
    phase = WrapPhase(phase);
    Store(&c.sumPhase[k], phase);
    F4 s, co;
    SinCos(phase, &s, &co);
    const F4 magn = Load(&synMagn_[k]);
    Store(&re_[k], magn * co);
    Store(&im_[k], magn * s);
  }
}
