#include "fxengine/DynamicsEffects.h"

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
  double high[5], low[5];
  ChebyshevDesign(4.0 * rate, 12000, 1, 1, high);
  ChebyshevDesign(4.0 * rate, 5500, 1, 1, low);
  sections_.Design(high, low);
  for (int ch = 0; ch < 2; ++ch) {
    s_[ch] = p_[ch] = 0;
    sectionState_[ch] = FourStepCascade::State{};
  }
  OnePoleBankReset(10, 1.0, lowPass_);
  Configure(settings_);
}

void Overdrive::Configure(const OverdriveSettings& s) {
  settings_ = s;
  if (diode_.resistance() != s.resistance) diode_.Build(s.resistance);
  OnePoleBankSetup(s.lowPassHz, lowPass_, rate_, channels_);
}

void Overdrive::Process(float* buf, int n, int channel) {
  if (n <= 0) return;
  static const int kProbe[] = {0, 1, 16, 17, 24, 25, 32, 33};
  bool silent = buf[n - 1] == 0;
  for (int p : kProbe) silent = silent && (p >= n || buf[p] == 0);
  if (silent) {
    p_[channel] = 0;
    return;
  }
  // The state lives in locals for the pass, so that the chain from sample to sample stays in registers.
  double p = p_[channel], s = s_[channel];
  FourStepCascade::State z = sectionState_[channel];
  const double c1 = c1_, c2 = c2_;
  for (int i = 0; i < n; ++i) {
    // Held to the 16-bit range, the diode's current stays within its table.
    const double in = Limit(buf[i], -32768.0f, 32767.0f) * 0.0032;
    const double step = 0.25 * (in - p);
    // The node settles where the resistor's and the diodes' currents meet the bias current:
    // d = u - V solves d / r + diodes(d) = -bias.
    auto node = [&](double u) {
      s = c2 * s + c1 * u;
      return u + diode_.Voltage((u - s) * (1.0 / 4700));
    };
    // Four sub-samples from the last input towards this one, through the node, then the two sections.
    const double v[4] = {node(p), node(p + step), node(p + 2 * step), node(p + 3 * step)};
    const double out = sections_.Run(z, v);
    p = in;
    buf[i] = Limit(static_cast<float>(out * 1000), -32768.0f, 32767.0f);
  }
  p_[channel] = p;
  s_[channel] = s;
  sectionState_[channel] = z;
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
