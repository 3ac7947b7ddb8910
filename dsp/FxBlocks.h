// Numeric building blocks of the effects: delay line, conversions, one-pole banks, resonator,
// second-order designs, reverb taps and an in-place FFT. Routines that need the working rate
// take it as an argument.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/FxRandom.h"

class FxDelayLine {
 public:
  void Init(int n);  // room for n samples
  void Free();
  void Clear();
  void Push(float v) {
    if (++position_ == size_) position_ = 0;
    buffer_[position_] = v;
  }
  // The sample pushed d pushes ago; d is limited to the line.
  float Tap(int d) const {
    if (d < 0) d = 0;
    if (d > size_ - 1) d = size_ - 1;
    int index = position_ - d;
    if (index < 0) index += size_;
    return buffer_[index];
  }
  bool empty() const { return buffer_.empty(); }
  int size() const { return size_; }

 private:
  std::vector<float> buffer_;
  int size_ = 0;
  int position_ = 0;
};

double DbToLinear(short db);
double DecayCoefFromMs(float ms, int rate);

struct OnePoleBank {
  double state[40] = {};
  double input[40] = {};
  double state2[40] = {};
  double stageCount = 0;
  double outputGain = 1;
  double scale = 1000.0;
  double timeConstant = 0;
  double inverseScale = 0.001;
  double step = 0;
};

double OnePoleCoefficient(double a, double b);
void OnePoleBankReset(int stages, double outputGain, OnePoleBank& bank);
void OnePoleBankSetup(double freqHz, OnePoleBank& bank, int rate, int channels);
void OnePoleStage(float* buf, int n, int branch, int stage, OnePoleBank& bank, int channel);
void OnePoleHighPassCascade(float* buf, int n, OnePoleBank& bank, int channel);
void OnePoleLowPassCascade(float* buf, int n, OnePoleBank& bank, int channel);
void ResonatorProcess(float* buf, int n, int slot, double freqHz, OnePoleBank& bank, int channel, int rate,
                      int channels);

// One sample through one stage of a bank, with the stage's input memory h and state s: branch 0 gives
// the high-pass output, 1 the low-pass one. The block routines and fused passes share it.
inline float OnePoleStep(float in, double& h, double& s, int branch, const OnePoleBank& bank) {
  const double x = in;
  const double d = x - h;
  h = x;
  s = s + (d - s * bank.step) * bank.inverseScale;
  const double y = branch == 0 ? s * bank.scale : x - s * bank.scale;
  return static_cast<float>(y * bank.outputGain);
}

struct ResonatorTuning {
  double k = 0, g = 0;
};
ResonatorTuning ResonatorTune(double freqHz, int rate, int channels);

// One sample through the resonator with input memory h, position p and velocity v.
inline float ResonatorStep(float in, double& h, double& p, double& v, const ResonatorTuning& t) {
  const double x = in;
  const double d = x - h;
  h = x;
  v = v + (d - t.k * p - 300 * v) * t.g;
  p = p + v;
  const double out = 500 * p;
  if (!(out <= 1e9)) return out != out ? static_cast<float>(out) : 1e9f;
  if (out < -1e9) return -1e9f;
  // Within 1e9 the conversion to an integer truncates as trunc does, the sign of a zero aside.
  return static_cast<float>(std::copysign(static_cast<double>(static_cast<long long>(out)), out));
}

struct ResonantSection {
  float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x[3] = {};
  float y[2] = {};
};

void BiquadLowPassDesign(ResonantSection* sections, int cutoffHz, float resonance, int rate, int count);
void BiquadHighPassDesign(ResonantSection* sections, int cutoffHz, float resonance, int rate, int count);

// {A0, A1, A2, B1, B2} for y = A0 x + A1 x1 + A2 x2 + B1 y1 + B2 y2.
void ChebyshevDesign(double sampleRate, double cutoffHz, double ripplePercent, int lowPass, double* out);

struct LowShelfFilter {
  float frequency = 200, gain = 12;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float w0 = 0, sinW0 = 0, cosW0 = 0, a = 0, slope = 1, beta = 0;
  float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};

void LowShelfDesign(LowShelfFilter& filter, float freqHz, float gainDb, int rate);
void SuperBassInit(LowShelfFilter& filter, int rate);

struct ReverbTapTable {
  std::int16_t count = 0;
  std::uint16_t delay[101] = {};
  float gain[100] = {};
};

void ReverbTapTableInit(ReverbTapTable& table, short count, int spread, int base, int decay,
                        FxRandom& random);

// In-place radix-2 complex transform of n interleaved (re, im) pairs; no scaling.
void FftInPlace(float* data, int n, int sign);

// Truncates toward zero into the 16-bit range; anything that is not a number becomes 0.
inline std::int16_t ToPcm16(double v) {
  if (!(v > -32769.0)) return v != v ? 0 : -32768;
  if (v >= 32768.0) return 32767;
  return static_cast<std::int16_t>(static_cast<int>(v));
}

inline float Limit(float v, float lo, float hi) {
  return v < lo ? lo : v > hi ? hi : v;
}
