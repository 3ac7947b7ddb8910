/*
 * Provides effect building blocks: a float delay line, dB and time-constant conversions, and a
 * bank of cascaded one-pole filters and resonators. It also has biquad, Chebyshev and low-shelf
 * coefficient designs, a random reverb tap table and an in-place complex FFT. Each bank processing
 * call loads its state from the bank, runs OnePoleStep or ResonatorStep on every sample and stores
 * the state back, so consecutive blocks join without a seam.
 */
#include "dsp/FxBlocks.h"

#include <cmath>
#include <cstring>
#include <utility>

void FxDelayLine::Init(int n) {
  // The line holds n+1 samples so that a delay of n fits; a negative n still gives one slot.
  size_ = n < 0 ? 1 : n + 1;
  buffer_.assign(size_, 0.0f);
  position_ = 0;
}

void FxDelayLine::Free() {
  std::vector<float>().swap(buffer_);
  size_ = 0;
  position_ = 0;
}

void FxDelayLine::Clear() {
  std::fill(buffer_.begin(), buffer_.end(), 0.0f);
  position_ = 0;
}

double DbToLinear(short db) {
  // Every 20 dB is a factor of 10: -20 gives 0.1 and 6 gives about 1.995. The constant 0.05 is
  // taken at float precision.
  return std::pow(10.0, db * static_cast<double>(0.05f));
}

double DecayCoefFromMs(float ms, int rate) {
  // The span is counted in samples: 10 ms at 44100 Hz gives 441 and a coefficient of 1 - 1/441,
  // about 0.9977.
  const double span = rate * static_cast<double>(ms) * static_cast<double>(0.001f);
  // Spans below one sample would give a coefficient outside 0..1.
  return span < 1.0 ? 0.0 : 1.0 - 1.0 / span;
}

double OnePoleCoefficient(double a, double b) {
  return 1.0 / (a * b * 6.2831854);
}

void OnePoleBankReset(int stages, double outputGain, OnePoleBank& bank) {
  bank.stageCount = stages < 0 ? 0 : stages > 10 ? 10 : stages;
  bank.outputGain = outputGain;
  std::memset(bank.state, 0, sizeof(bank.state));
  std::memset(bank.input, 0, sizeof(bank.input));
  std::memset(bank.state2, 0, sizeof(bank.state2));
}

void OnePoleBankSetup(double freqHz, OnePoleBank& bank, int rate, int channels) {
  if (freqHz < 1) freqHz = 1;
  // The pole 1 - 2 pi f / rate leaves the unit circle above rate / pi; keep it at or above 0.
  const double highest = rate / 6.2831854;
  if (freqHz > highest) freqHz = highest;
  // The step works out to 2·pi·f·1000/rate because the channel count cancels. Times inverseScale
  // that is 2·pi·f/rate: about 0.1425 at 1000 Hz and 44100 Hz.
  bank.scale = 1000.0;
  bank.timeConstant = OnePoleCoefficient(channels * freqHz, 1000.0);
  bank.inverseScale = 1.0 / bank.scale;
  bank.step = (1.0 / (static_cast<double>(rate) * channels)) / bank.timeConstant;
}

void OnePoleStage(float* buf, int n, int branch, int stage, OnePoleBank& bank, int channel) {
  // Each stage has four state entries, two per branch (0 high-pass, 1 low-pass), one per channel.
  // For example, stage 3, low-pass, channel 1 uses entry 15.
  const int index = 4 * stage + 2 * branch + channel;
  double h = bank.input[index];
  double s = bank.state[index];
  for (int i = 0; i < n; ++i) buf[i] = OnePoleStep(buf[i], h, s, branch, bank);
  bank.input[index] = h;
  bank.state[index] = s;
}

void OnePoleHighPassCascade(float* buf, int n, OnePoleBank& bank, int channel) {
  for (int stage = 0; stage < bank.stageCount; ++stage) OnePoleStage(buf, n, 0, stage, bank, channel);
}

void OnePoleLowPassCascade(float* buf, int n, OnePoleBank& bank, int channel) {
  for (int stage = 0; stage < bank.stageCount; ++stage) OnePoleStage(buf, n, 1, stage, bank, channel);
}

ResonatorTuning ResonatorTune(double freqHz, int rate, int channels) {
  const double rc = static_cast<double>(rate) * channels;
  // Above about 0.22 of the rate the section's discrete oscillation is no longer stable.
  const double highest = 0.22 * rate;
  if (freqHz > highest) freqHz = highest;
  const double w = 3.1415927 * channels * freqHz;
  ResonatorTuning t;
  // At 1000 Hz mono and 44100 Hz: w is about 3141.6, k = 0.2·w²/44100, about 44.8, and g = 1/2205,
  // about 0.000454.
  t.k = 0.2 * w * w / rc;
  t.g = 1.0 / (rc * 0.05);
  return t;
}

void ResonatorProcess(float* buf, int n, int slot, double freqHz, OnePoleBank& bank, int channel, int rate,
                      int channels) {
  // Each resonator slot uses four entries, one per channel, and keeps its third state variable in
  // state2.
  const int index = 4 * slot + channel;
  const ResonatorTuning t = ResonatorTune(freqHz, rate, channels);
  double h = bank.input[index];
  double p = bank.state[index];
  double v = bank.state2[index];
  for (int i = 0; i < n; ++i) buf[i] = ResonatorStep(buf[i], h, p, v, t);
  bank.input[index] = h;
  bank.state[index] = p;
  bank.state2[index] = v;
}

namespace {

void BiquadDesign(ResonantSection* sections, int cutoffHz, float resonance, int rate, int count, bool low) {
  if (count <= 0 || rate <= 0) return;
  const int nyquist = rate / 2;
  if (cutoffHz > nyquist) cutoffHz = nyquist;
  if (cutoffHz < 0) cutoffHz = 0;
  const double pi = 3.14159265358979323846;
  const double t = std::tan(pi * cutoffHz / rate);
  // Bilinear prewarping with t = tan(pi·fc/rate). The low-pass uses c = 1/t and the high-pass uses
  // c = t, so one formula serves both, with the signs of b1 and a1 flipped.
  const double c = low ? 1.0 / t : t;
  // The damping r runs from sqrt(2)·c at resonance 0, the Butterworth value, down to 0.1·c at
  // resonance 1.
  const double r = ((1 - resonance) * (std::sqrt(2.0) - 0.1) + 0.1) * c;
  // At fc = rate/4 and resonance 0: t = 1, c = 1, r is about 1.414 and g = 1/3.414, about 0.293.
  const double g = 1.0 / (r + c * c + 1);
  for (int i = 0; i < count; ++i) {
    ResonantSection& s = sections[i];
    s = ResonantSection{};
    s.b0 = static_cast<float>(g);
    s.b1 = static_cast<float>(low ? 2 * g : -2 * g);
    s.b2 = static_cast<float>(g);
    s.a1 = static_cast<float>(low ? 2 * g * (1 - c * c) : 2 * g * (c * c - 1));
    s.a2 = static_cast<float>(g * (1 - r + c * c));
  }
}

}  // namespace

void BiquadLowPassDesign(ResonantSection* sections, int cutoffHz, float resonance, int rate, int count) {
  BiquadDesign(sections, cutoffHz, resonance, rate, count, true);
}

void BiquadHighPassDesign(ResonantSection* sections, int cutoffHz, float resonance, int rate, int count) {
  BiquadDesign(sections, cutoffHz, resonance, rate, count, false);
}

// Computes one two-pole Chebyshev section. The pole pair at pi/4 is moved by the ripple, turned
// into a z-domain section by the bilinear transform at a unit cutoff, then mapped to the requested
// cutoff through k. The output holds a0, a1, a2 (feed-forward) and b1, b2 (feedback).
void ChebyshevDesign(double sampleRate, double cutoffHz, double ripplePercent, int lowPass, double* out) {
  const double pi = 3.14159265358979323846;
  double rp = -std::cos(pi / 4);
  double ip = std::sin(pi / 4);
  if (ripplePercent > 0) {
    const double es = std::sqrt(std::pow(100.0 / (100.0 - ripplePercent), 2) - 1);
    const double vx = 0.5 * std::log(2 / es + 1);
    const double kx = 0.5 * std::log(2 / es - 1);
    rp = rp * std::sinh(vx) / std::cosh(kx);
    ip = ip * std::cosh(vx) / std::cosh(kx);
  }
  const double t = 2 * std::tan(0.5);
  const double w = 2 * pi * cutoffHz / sampleRate;
  const double m = rp * rp + ip * ip;
  const double d = 4 - 4 * rp * t + m * t * t;
  const double x0 = t * t / d, x1 = 2 * t * t / d, x2 = t * t / d;
  const double y1 = (8 - 2 * m * t * t) / d;
  const double y2 = (-4 - 4 * rp * t - m * t * t) / d;
  const double k = lowPass ? std::sin(0.5 - w / 2) / std::sin(0.5 + w / 2)
                           : -std::cos(w / 2 + 0.5) / std::cos(w / 2 - 0.5);
  const double dd = 1 + y1 * k - y2 * k * k;
  double a0 = (x0 - x1 * k + x2 * k * k) / dd;
  double a1 = (-2 * x0 * k + x1 + x1 * k * k - 2 * x2 * k) / dd;
  double a2 = (x0 * k * k - x1 * k + x2) / dd;
  double b1 = (2 * k + y1 + y1 * k * k - 2 * y2 * k) / dd;
  double b2 = (-k * k - y1 * k + y2) / dd;
  // The high-pass mapping flips the signs of the odd coefficients.
  if (!lowPass) {
    a1 = -a1;
    b1 = -b1;
  }
  out[0] = a0;
  out[1] = a1;
  out[2] = a2;
  out[3] = b1;
  out[4] = b2;
}

void LowShelfDesign(LowShelfFilter& f, float freqHz, float gainDb, int rate) {
  f.frequency = freqHz;
  f.gain = gainDb;
  f.x1 = f.x2 = f.y1 = f.y2 = 0;
  // A low-shelf filter with the slope fixed at 1, so beta reduces to sqrt(2a). Here a =
  // 10^(gain/40), so +12 dB gives a of about 1.995. The coefficients are stored without dividing
  // by a0.
  const double w0 = freqHz * 6.283185307178 / rate;
  const double sn = std::sin(w0), cs = std::cos(w0);
  const double a = std::pow(10.0, gainDb * 0.025);
  const double beta = std::sqrt((a * a + 1) - (a - 1) * (a - 1));
  f.w0 = static_cast<float>(w0);
  f.sinW0 = static_cast<float>(sn);
  f.cosW0 = static_cast<float>(cs);
  f.a = static_cast<float>(a);
  f.slope = 1.0f;
  f.beta = static_cast<float>(beta);
  f.b0 = static_cast<float>(a * ((a + 1) - (a - 1) * cs + beta * sn));
  f.b1 = static_cast<float>(2 * a * ((a - 1) - (a + 1) * cs));
  f.b2 = static_cast<float>(a * ((a + 1) - (a - 1) * cs - beta * sn));
  f.a0 = static_cast<float>((a + 1) + (a - 1) * cs + beta * sn);
  f.a1 = static_cast<float>(-2 * ((a - 1) + (a + 1) * cs));
  f.a2 = static_cast<float>((a + 1) + (a - 1) * cs - beta * sn);
}

void SuperBassInit(LowShelfFilter& filter, int rate) {
  LowShelfDesign(filter, 200.0f, 12.0f, rate);
}

void ReverbTapTableInit(ReverbTapTable& table, short count, int spread, int base, int decay,
                        FxRandom& random) {
  if (count <= 0) return;
  // At most 100 taps are filled, and entries past count keep their old values.
  if (count > 100) count = 100;
  const std::uint16_t spread16 = static_cast<std::uint16_t>(spread);
  const std::uint16_t base16 = static_cast<std::uint16_t>(base);
  const std::uint16_t decay16 = static_cast<std::uint16_t>(decay);
  const double decayLen = decay16 == 0 ? 1.0 : decay16;
  const float unit = 1.0f / 32767.0f;
  for (int i = 0; i < count; ++i) {
    // The delay offset r is spread·Next()/32767, and the gain is scaled by exp(-r/decay). With
    // decay 1000, a tap 1000 samples past base keeps about 0.37 of its gain.
    const double r = spread16 * static_cast<double>(random.Next() * unit);
    table.delay[i] = static_cast<std::uint16_t>(static_cast<long>(base16 + r));
    table.gain[i] = static_cast<float>((2.0 * random.Next() - 1) * unit * std::exp(-r / decayLen));
  }
}

// Runs a complex FFT over n points stored as interleaved real and imaginary floats (2n values),
// with n a power of two. The sign chooses the direction of the exponent, and nothing is scaled.
void FftInPlace(float* data, int n, int sign) {
  const int len = 2 * n;
  // Reorders the points by the index j built from i's bits, then runs radix-2 butterfly passes
  // whose span doubles from 2 points up to n.
  for (int i = 2; i < len - 2; i += 2) {
    int j = 0;
    for (int bit = 2; bit < len; bit <<= 1) {
      if (i & bit) ++j;
      j <<= 1;
    }
    if (i < j) {
      std::swap(data[i], data[j]);
      std::swap(data[i + 1], data[j + 1]);
    }
  }
  for (int le = 4; le <= len; le <<= 1) {
    const int le2 = le >> 1;
    const double arg = 3.14159265358979323846 / (le2 >> 1);
    const float wr = static_cast<float>(std::cos(arg));
    const float wi = static_cast<float>(sign * std::sin(arg));
    float ur = 1.0f, ui = 0.0f;
    for (int j = 0; j < le2; j += 2) {
      for (int i = j; i < len; i += le) {
        float* p1 = data + i;
        float* p2 = p1 + le2;
        const float tr = p2[0] * ur - p2[1] * ui;
        const float ti = p2[0] * ui + p2[1] * ur;
        p2[0] = p1[0] - tr;
        p2[1] = p1[1] - ti;
        p1[0] += tr;
        p1[1] += ti;
      }
      const float t = ur * wr - ui * wi;
      ui = ur * wi + ui * wr;
      ur = t;
    }
  }
}
