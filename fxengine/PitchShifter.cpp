#include "fxengine/PitchShifter.h"

#include <algorithm>
#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;
}

PitchShifter::PitchShifter() {
  for (Channel& c : ch_) {
    c.inFifo.assign(kMaxFrame, 0);
    c.outFifo.assign(kMaxFrame, 0);
    c.work.assign(2 * kMaxFrame, 0);
    c.lastPhase.assign(kMaxFrame / 2 + 1, 0);
    c.sumPhase.assign(kMaxFrame / 2 + 1, 0);
    c.accum.assign(2 * kMaxFrame, 0);
    c.anaFreq.assign(kMaxFrame, 0);
    c.anaMagn.assign(kMaxFrame, 0);
    c.synFreq.assign(kMaxFrame, 0);
    c.synMagn.assign(kMaxFrame, 0);
  }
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
  settings_ = s;
  pitchFactor_ = std::pow(2.0f, s.octaves);
  if (frameChanged) {
    for (Channel& c : ch_) c.rover = 0;
    MarkDirty();
  }
}

void PitchShifter::ClearChannel(Channel& c) {
  for (auto* v : {&c.inFifo, &c.outFifo, &c.work, &c.lastPhase, &c.sumPhase, &c.accum, &c.anaFreq, &c.anaMagn,
                  &c.synFreq, &c.synMagn}) {
    std::fill(v->begin(), v->end(), 0.0f);
  }
}

void PitchShifter::Process(float* buf, int n, int channel) {
  Channel& c = ch_[channel];
  const int frame = settings_.frameSize;
  const int latency = frame - frame / settings_.oversampling;
  if (c.rover == 0) c.rover = latency;
  if (dirty_[channel]) {
    dirty_[channel] = false;
    ClearChannel(c);
  }
  for (int i = 0; i < n; ++i) {
    c.inFifo[c.rover] = buf[i];
    buf[i] = Limit(c.outFifo[c.rover - latency], -32768.0f, 32767.0f);
    if (++c.rover >= frame) {
      c.rover = latency;
      ProcessFrame(c);
    }
  }
}

void PitchShifter::ProcessFrame(Channel& c) {
  const int n = settings_.frameSize;
  const int osamp = settings_.oversampling;
  const int step = n / osamp;
  const int latency = n - step;
  const int half = n / 2;
  const double freqPerBin = static_cast<double>(rate_) / n;
  const double expct = 2 * kPi * step / n;
  float* work = c.work.data();

  for (int k = 0; k < n; ++k) {
    const double window = 0.5 - 0.5 * std::cos(2 * kPi * k / n);
    work[2 * k] = static_cast<float>(c.inFifo[k] * window);
    work[2 * k + 1] = 0;
  }
  FftInPlace(work, n, -1);
  for (int k = 0; k <= half; ++k) {
    const double re = work[2 * k], im = work[2 * k + 1];
    const double magn = 2 * std::sqrt(re * re + im * im);
    const double ph = std::atan2(im, re);
    double tmp = ph - c.lastPhase[k];
    c.lastPhase[k] = static_cast<float>(ph);
    tmp -= k * expct;
    long q = static_cast<long>(tmp / kPi);
    q += q >= 0 ? (q & 1) : -(q & 1);
    tmp -= kPi * q;
    c.anaFreq[k] = static_cast<float>(k * freqPerBin + osamp * tmp / (2 * kPi) * freqPerBin);
    c.anaMagn[k] = static_cast<float>(magn);
  }

  std::fill(c.synMagn.begin(), c.synMagn.begin() + n, 0.0f);
  std::fill(c.synFreq.begin(), c.synFreq.begin() + n, 0.0f);
  for (int k = 0; k <= half; ++k) {
    const int index = static_cast<int>(k / pitchFactor_);
    if (index <= half) {
      c.synMagn[k] += c.anaMagn[index];
      c.synFreq[k] = c.anaFreq[index] * pitchFactor_;
    }
  }

  for (int k = 0; k <= half; ++k) {
    double tmp = (c.synFreq[k] - k * freqPerBin) / freqPerBin * 2 * kPi / osamp + k * expct;
    c.sumPhase[k] = static_cast<float>(std::fmod(c.sumPhase[k] + tmp, 2 * kPi));
    work[2 * k] = static_cast<float>(c.synMagn[k] * std::cos(c.sumPhase[k]));
    work[2 * k + 1] = static_cast<float>(c.synMagn[k] * std::sin(c.sumPhase[k]));
  }
  std::fill(work + n + 2, work + 2 * n, 0.0f);
  FftInPlace(work, n, 1);

  // The squared Hann window overlaps to 3/8 of the oversampling: scaled so that a factor of 1
  // gives back the input level.
  const double scale = 8.0 / (3.0 * n * osamp);
  for (int k = 0; k < n; ++k) {
    const double window = 0.5 - 0.5 * std::cos(2 * kPi * k / n);
    c.accum[k] += static_cast<float>(2 * window * work[2 * k] * scale * 0.5);
  }
  std::copy(c.accum.begin(), c.accum.begin() + step, c.outFifo.begin());
  std::copy(c.accum.begin() + step, c.accum.begin() + step + n, c.accum.begin());
  std::copy(c.inFifo.begin() + step, c.inFifo.begin() + step + latency, c.inFifo.begin());
}
