#include "fxengine/DynamicsEffects.h"

#include <cmath>

namespace {

bool Below(float x, int t) {
  return (x >= 0 && x < t) || (x > -t && x <= 0);
}

}  // namespace

void Distortion::Configure(const DistortionSettings& s, int rate, int channels) {
  settings_ = s;
  rate_ = rate;
  channels_ = channels;
  OnePoleBankReset(4, 1.5, input_);
  OnePoleBankSetup(s.lowPassHz, input_, rate, channels);
  OnePoleBankReset(4, 1.0, resonator_);
  OnePoleBankSetup(s.noiseHz, resonator_, rate, channels);
  lastValue_[0] = lastValue_[1] = 0;
}

void Distortion::Process(float* buf, int n, int channel) {
  OnePoleHighPassCascade(buf, n, input_, channel);
  const double slew = settings_.slewLimit;
  for (int i = 0; i < n; ++i) {
    double v = settings_.drive * static_cast<double>(buf[i]) * 0.0625;
    const double prev = lastValue_[channel];
    if (v - prev > slew) {
      v = prev + slew;
    } else if (prev - v > slew) {
      v = prev - slew;
    }
    lastValue_[channel] = static_cast<int>(Limit(static_cast<float>(v), -1e9f, 1e9f));
    buf[i] = static_cast<float>(settings_.outputGain * v / 256);
  }
  ResonatorProcess(buf, n, 1, settings_.noiseHz, resonator_, channel, rate_, channels_);
  for (int i = 0; i < n; ++i) buf[i] = Limit(buf[i], -32768.0f, 32767.0f);
}

void Overdrive::Init(int rate, int channels) {
  rate_ = rate;
  channels_ = channels;
  const double k = 0.25 / rate;
  c1_ = k / (k + 0.0002209);
  c2_ = 0.0002209 / (k + 0.0002209);
  s_ = p_ = 0;
  v_[0] = v_[1] = 0;
  ChebyshevDesign(4.0 * rate, 12000, 1, 1, high_);
  ChebyshevDesign(4.0 * rate, 5500, 1, 1, low_);
  highHist_[0] = highHist_[1] = SectionHistory{};
  lowHist_[0] = lowHist_[1] = SectionHistory{};
  OnePoleBankReset(10, 1.0, lowPass_);
  Configure(settings_);
}

void Overdrive::Configure(const OverdriveSettings& s) {
  settings_ = s;
  OnePoleBankSetup(s.lowPassHz, lowPass_, rate_, channels_);
}

double Overdrive::RunSection(const double* c, SectionHistory& h, double x) {
  const double y = c[0] * x + c[1] * h.x1 + c[2] * h.x2 + c[3] * h.y1 + c[4] * h.y2;
  h.x2 = h.x1;
  h.x1 = x;
  h.y2 = h.y1;
  h.y1 = y;
  return y;
}

void Overdrive::Process(float* buf, int n, int channel) {
  if (n <= 0) return;
  static const int kProbe[] = {0, 1, 16, 17, 24, 25, 32, 33};
  bool silent = buf[n - 1] == 0;
  for (int p : kProbe) silent = silent && (p >= n || buf[p] == 0);
  if (silent) {
    p_ = 0;
    v_[0] = v_[1] = 0;
    return;
  }
  const double r = settings_.resistance;
  double& v = v_[channel];
  for (int i = 0; i < n; ++i) {
    const double in = buf[i] * 0.0032;
    const double sub[4] = {p_, p_ + 0.25 * (in - p_), p_ + 0.5 * (in - p_), p_ + 0.75 * (in - p_)};
    p_ = in;
    double out = 0;
    for (double u : sub) {
      s_ = c2_ * s_ + c1_ * u;
      const double bias = (u - s_) / 4700;
      // Newton steps on the diode node; bounded so that a stubborn input cannot stall the block.
      for (int step = 0; step < 64; ++step) {
        const double e = std::exp(Limit(static_cast<float>((u - v) / 0.3), -700.0f, 700.0f));
        const double f = (u - v) / r + 1e-11 * (e - 1 / e) + bias;
        const double df = -1 / r - (1e-11 / 0.3) * (e + 1 / e);
        const double delta = f / df;
        v -= delta;
        if (!(std::fabs(delta) > 0.01)) break;
      }
      if (!std::isfinite(v)) v = 0;
      out = RunSection(low_, lowHist_[channel], RunSection(high_, highHist_[channel], v));
    }
    buf[i] = Limit(static_cast<float>(out * 1000), -32768.0f, 32767.0f);
  }
  if (settings_.lowPassOn != 0) OnePoleLowPassCascade(buf, n, lowPass_, channel);
}

void NoiseGate::Reset() {
  quietCount_ = attackPos_ = releasePos_ = 0;
  open_ = false;
  attackGain_ = releaseGain_ = 1.0f;
}

void NoiseGate::Process(float* buf, int n) {
  const GateSettings& s = settings_;
  for (int i = 0; i < n; ++i) {
    const float x = buf[i];
    const bool quiet = (!open_ && Below(x, s.openThreshold)) || (open_ && Below(x, s.closeThreshold));
    if (quiet) {
      ++quietCount_;
      if (quietCount_ >= s.holdSamples) {
        if (Below(x, s.closeThreshold)) {
          open_ = false;
          attackGain_ = 1.0f;
          attackPos_ = 0;
        }
        if (s.releaseSamples == 0) {
          releaseGain_ = 0;
        } else if (releasePos_ < s.releaseSamples) {
          ++releasePos_;
          releaseGain_ = static_cast<float>(s.releaseSamples - releasePos_) / s.releaseSamples;
        }
      }
    } else {
      quietCount_ = 0;
      releasePos_ = 0;
      releaseGain_ = 1.0f;
      open_ = true;
      if (s.attackSamples == 0 || attackPos_ >= s.attackSamples) {
        attackGain_ = 1.0f;
      } else {
        ++attackPos_;
        attackGain_ = static_cast<float>(attackPos_) / s.attackSamples;
      }
    }
    buf[i] = releaseGain_ * attackGain_ * x;
  }
}

void InvertProcess(float* buf, int n) {
  for (int i = 0; i < n; ++i) buf[i] = buf[i] <= -32768.0f ? 32767.0f : -buf[i];
}
