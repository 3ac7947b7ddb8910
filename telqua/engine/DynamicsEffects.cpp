#include "telqua/engine/DynamicsEffects.h"

#include <cstdint>
#include <cstring>

#include "telqua/engine/FloatLanes.h"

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
  float* bufs[1] = {buf};
  const int channels[1] = {channel};
  Fused<1>(bufs, channels, n);
}

namespace {

// Both channels in the low two lanes of one vector (the high two lanes idle along), or in a pair.
using lanes::F4;
using lanes::I4;
using lanes::Max;
using lanes::Min;
typedef double D2 __attribute__((vector_size(16)));
typedef float F2 __attribute__((vector_size(8)));

inline F4 Splat(double v) {
  const float f = static_cast<float>(v);
  return F4{f, f, f, f};
}

// A pair in the low lanes, the high lanes zero.
inline F4 Widen4(F2 v) {
  return __builtin_shufflevector(v, F2{0, 0}, 0, 1, 2, 3);
}

// Toward zero, for values well inside the 32-bit range.
inline F4 Trunc(F4 v) {
  return __builtin_convertvector(__builtin_convertvector(v, I4), F4);
}

// The two channels of a stereo pass, from and to float buffers of their own.
struct FloatPair {
  float* left;
  float* right;
  D2 Load(int i) const { return D2{left[i], right[i]}; }
  // Whole values within the 16-bit range in the low lanes.
  void Store(int i, F4 x) const {
    left[i] = x[0];
    right[i] = x[1];
  }
};

// The engine's stereo block of 16-bit frames: the same values as its float buffers hold.
struct PcmPair {
  std::int16_t* pcm;
  D2 Load(int i) const { return D2{static_cast<double>(pcm[2 * i]), static_cast<double>(pcm[2 * i + 1])}; }
  void Store(int i, F4 x) const {
    pcm[2 * i] = static_cast<std::int16_t>(x[0]);
    pcm[2 * i + 1] = static_cast<std::int16_t>(x[1]);
  }
};

}  // namespace

void Distortion::ProcessPair(float* left, float* right, int n) {
  if (static_cast<int>(input_.stageCount) == 4) {
    RunPair(FloatPair{left, right}, n);
    return;
  }
  float* bufs[2] = {left, right};
  const int channels[2] = {0, 1};
  Fused<2>(bufs, channels, n);
}

bool Distortion::ProcessInterleaved(std::int16_t* pcm, int n) {
  if (static_cast<int>(input_.stageCount) != 4) return false;
  RunPair(PcmPair{pcm}, n);
  return true;
}

// The chain of the plain pass with each recurrence rearranged so that the step from one sample to the
// next is one multiply and one add deep: the stages' states (in double precision, each stage's output
// a float as before), the slew limiter's last value (whole numbers, held as floats) and the resonator.
// The samples stay within rounding of the plain pass's, far below anything one could hear.
template <typename Io>
void Distortion::RunPair(const Io& io, int n) {
  const ResonatorTuning tune = ResonatorTune(settings_.noiseHz, rate_, channels_);
  // A stage's state u stands for s scale outputGain, the stage's output: u' = u keep + (x - h) feed.
  const double gain = input_.scale * input_.outputGain;
  const double keep = 1 - input_.step * input_.inverseScale, feed = input_.inverseScale * gain;
  D2 h[4], u[4];
  for (int st = 0; st < 4; ++st) {
    h[st] = D2{input_.input[4 * st], input_.input[4 * st + 1]};
    u[st] = D2{input_.state[4 * st] * gain, input_.state[4 * st + 1] * gain};
  }
  // The resonator: v' = v (1 - 300 g) - p k g + d g, p' = p + v'.
  const double damp = 1 - 300 * tune.g, pull = tune.k * tune.g, push = tune.g;
  D2 rh = {resonator_.input[4], resonator_.input[5]};
  D2 rp = {resonator_.state[4], resonator_.state[5]};
  D2 rv = {resonator_.state2[4], resonator_.state2[5]};
  F4 last = {static_cast<float>(lastValue_[0]), static_cast<float>(lastValue_[1]), 0, 0};
  const F4 slew = Splat(settings_.slewLimit), drive = Splat(settings_.drive * 0.0625),
           level = Splat(settings_.outputGain / 256.0), far = Splat(1e9);
  const F4 top = Splat(32767), bottom = Splat(-32768);
  // A stretch through the stages first, then through the limiter and the resonator: each loop's
  // samples depend on one another only through short chains, so that several samples run at once.
  constexpr int kStretch = 256;
  F2 staged[kStretch];
  for (int at = 0; at < n; at += kStretch) {
    const int m = n - at < kStretch ? n - at : kStretch;
    for (int i = 0; i < m; ++i) {
      D2 y = io.Load(at + i);
      F2 narrow;
#pragma GCC unroll 4
      for (int st = 0; st < 4; ++st) {
        const D2 d = y - h[st];
        h[st] = y;
        u[st] = u[st] * keep + d * feed;
        narrow = __builtin_convertvector(u[st], F2);
        y = __builtin_convertvector(narrow, D2);
      }
      staged[i] = narrow;
    }
    for (int i = 0; i < m; ++i) {
      F4 x = Widen4(staged[i]);
      // The slew limiter holds the sample within slew of the last whole value; the last value follows
      // the sample truncated, within the same bounds, as a truncation of the held sample would.
      const F4 v = x * drive;
      const F4 down = last - slew, up = last + slew;
      last = Min(Max(Trunc(Min(Max(v, -far), far)), down), up);
      x = Min(Max(v, down), up) * level;
      const D2 in = __builtin_convertvector(F2{x[0], x[1]}, D2);
      const D2 d = in - rh;
      rh = in;
      rv = (d * push - rp * pull) + rv * damp;
      rp = rp + rv;
      const D2 o = rp * 500.0;
      io.Store(at + i, Trunc(Min(Max(Widen4(__builtin_convertvector(o, F2)), bottom), top)));
    }
  }
  for (int st = 0; st < 4; ++st) {
    for (int ch = 0; ch < 2; ++ch) {
      input_.input[4 * st + ch] = h[st][ch];
      input_.state[4 * st + ch] = u[st][ch] / gain;
    }
  }
  for (int ch = 0; ch < 2; ++ch) {
    resonator_.input[4 + ch] = rh[ch];
    resonator_.state[4 + ch] = rp[ch];
    resonator_.state2[4 + ch] = rv[ch];
    lastValue_[ch] = static_cast<int>(last[ch]);
  }
}

template <int count>
void Distortion::Fused(float* const* bufs, const int* channels, int n) {
  constexpr int kMaxStages = 10;
  const int stages = static_cast<int>(input_.stageCount);
  const ResonatorTuning tune = ResonatorTune(settings_.noiseHz, rate_, channels_);
  // The chains' states in locals for the pass: the high-pass stages (branch 0), the slew limiter's
  // last value and the resonator (slot 1).
  double h[count][kMaxStages], s[count][kMaxStages];
  double rh[count], rp[count], rv[count];
  int last[count];
  for (int c = 0; c < count; ++c) {
    const int ch = channels[c];
    for (int st = 0; st < stages; ++st) {
      h[c][st] = input_.input[4 * st + ch];
      s[c][st] = input_.state[4 * st + ch];
    }
    rh[c] = resonator_.input[4 + ch];
    rp[c] = resonator_.state[4 + ch];
    rv[c] = resonator_.state2[4 + ch];
    last[c] = lastValue_[ch];
  }
  const double slew = settings_.slewLimit;
  const int drive = settings_.drive, outputGain = settings_.outputGain;
  auto sample = [&](int c, float x) {
    for (int st = 0; st < stages; ++st) x = OnePoleStep(x, h[c][st], s[c][st], 0, input_);
    double v = drive * static_cast<double>(x) * 0.0625;
    const double prev = last[c];
    if (v - prev > slew) {
      v = prev + slew;
    } else if (prev - v > slew) {
      v = prev - slew;
    }
    last[c] = static_cast<int>(Limit(static_cast<float>(v), -1e9f, 1e9f));
    x = static_cast<float>(outputGain * v / 256);
    x = ResonatorStep(x, rh[c], rp[c], rv[c], tune);
    return Limit(x, -32768.0f, 32767.0f);
  };
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < count; ++c) bufs[c][i] = sample(c, bufs[c][i]);
  for (int c = 0; c < count; ++c) {
    const int ch = channels[c];
    for (int st = 0; st < stages; ++st) {
      input_.input[4 * st + ch] = h[c][st];
      input_.state[4 * st + ch] = s[c][st];
    }
    resonator_.input[4 + ch] = rh[c];
    resonator_.state[4 + ch] = rp[c];
    resonator_.state2[4 + ch] = rv[c];
    lastValue_[ch] = last[c];
  }
}

void Overdrive::Init(int rate, int channels) {
  rate_ = rate;
  channels_ = channels;
  const double k = 0.25 / rate;
  c1_ = k / (k + 0.0002209);
  c2_ = 0.0002209 / (k + 0.0002209);
  // s_j = c2 s_(j-1) + c1 u_j with u_j = (1 - j/4) p + (j/4) in, unrolled from the state before.
  double grow[4], fromLast[4], fromNext[4];
  double g = 1, a = 0, b = 0;
  for (int j = 0; j < 4; ++j) {
    g *= c2_;
    a = c2_ * a + c1_ * (1 - j * 0.25);
    b = c2_ * b + c1_ * (j * 0.25);
    grow[j] = g;
    fromLast[j] = a;
    fromNext[j] = b;
  }
  for (int h = 0; h < 2; ++h) {
    grow_[h] = FourStepCascade::Pair{grow[2 * h], grow[2 * h + 1]};
    fromLast_[h] = FourStepCascade::Pair{fromLast[2 * h], fromLast[2 * h + 1]};
    fromNext_[h] = FourStepCascade::Pair{fromNext[2 * h], fromNext[2 * h + 1]};
  }
  double high[5], low[5];
  ChebyshevDesign(4.0 * rate, 12000, 1, 1, high);
  ChebyshevDesign(4.0 * rate, 5500, 1, 1, low);
  sections_.Design(high, low);
  sections_.Columns(lanes_.byState, lanes_.byInput, lanes_.outByState, lanes_.outByInput);
  for (int j = 0; j < 4; ++j) {
    lanes_.grow[j] = grow[j];
    lanes_.fromLast[j] = fromLast[j];
    lanes_.fromNext[j] = fromNext[j];
  }
  lanes_.intervals = DiodeNodeTable::intervals();
  for (int ch = 0; ch < 2; ++ch) {
    s_[ch] = p_[ch] = 0;
    sectionState_[ch] = FourStepCascade::State{};
  }
  OnePoleBankReset(10, 1.0, lowPass_);
  Configure(settings_);
}

void Overdrive::Configure(const OverdriveSettings& s) {
  settings_ = s;
  if (diode_.resistance() != s.resistance) {
    diode_.Build(s.resistance);
    const double* cubics = diode_.coefficients();
    singleCubics_.assign(cubics, cubics + 4 * (DiodeNodeTable::intervals() + 1));
  }
  OnePoleBankSetup(s.lowPassHz, lowPass_, rate_, channels_);
}

namespace {

// A few samples of a channel's block (every stride-th value from samples) all zero.
template <typename Sample>
bool ProbesSilent(const Sample* samples, int n, int stride) {
  static const int kProbe[] = {0, 1, 16, 17, 24, 25, 32, 33};
  bool silent = samples[stride * (n - 1)] == 0;
  for (int p : kProbe) silent = silent && (p >= n || samples[stride * p] == 0);
  return silent;
}

}  // namespace

// A block that probes silent leaves the channel as it is and restarts its sub-samples from 0.
bool Overdrive::Silent(const float* buf, int n, int channel) {
  const bool silent = ProbesSilent(buf, n, 1);
  if (silent) p_[channel] = 0;
  return silent;
}

void Overdrive::Process(float* buf, int n, int channel) {
  if (n <= 0 || Silent(buf, n, channel)) return;
  float* bufs[1] = {buf};
  const int channels[1] = {channel};
  Dispatch(bufs, channels, 1, n);
}

void Overdrive::ProcessPair(float* left, float* right, int n) {
  if (n <= 0) return;
  const bool quietLeft = Silent(left, n, 0), quietRight = Silent(right, n, 1);
  if (quietLeft || quietRight) {
    if (!quietLeft) Process(left, n, 0);
    if (!quietRight) Process(right, n, 1);
    return;
  }
  float* bufs[2] = {left, right};
  const int channels[2] = {0, 1};
  Dispatch(bufs, channels, 2, n);
}

void Overdrive::Dispatch(float* const* bufs, const int* channels, int count, int n) {
  if (wide_)
    RunWide(bufs, channels, count, n);
  else if (count == 2)
    Run<2>(bufs, channels, n);
  else
    Run<1>(bufs, channels, n);
}

bool Overdrive::ProcessInterleaved(std::int16_t* pcm, int n) {
  if (!(pairLanes_ || singleLanes_) || settings_.lowPassOn != 0 || n <= 0 || channels_ != 2) return false;
  // A channel that probes silent: the float passes take the block and restart that channel.
  if (ProbesSilent(pcm, n, 2) || ProbesSilent(pcm + 1, n, 2)) return false;
  const int channels[2] = {0, 1};
  OverdriveLaneState states[2];
  LoadLanes(channels, 2, states);
  if (pairLanes_)
    OverdrivePairLanesRun(lanes_, pcm, states, n);
  else
    OverdriveSingleLanesRun(lanes_, singleCubics_.data(), pcm, states, n);
  StoreLanes(channels, 2, states);
  return true;
}

void Overdrive::LoadLanes(const int* channels, int count, OverdriveLaneState* states) {
  lanes_.cubics = diode_.coefficients();
  lanes_.perStep = diode_.perStep();
  for (int c = 0; c < count; ++c) {
    const int ch = channels[c];
    states[c].last = p_[ch];
    states[c].smooth = s_[ch];
    const FourStepCascade::State& z = sectionState_[ch];
    const double zs[4] = {z.first[0], z.first[1], z.second[0], z.second[1]};
    std::memcpy(states[c].z, zs, sizeof(zs));
  }
}

void Overdrive::StoreLanes(const int* channels, int count, const OverdriveLaneState* states) {
  for (int c = 0; c < count; ++c) {
    const int ch = channels[c];
    p_[ch] = states[c].last;
    s_[ch] = states[c].smooth;
    sectionState_[ch].first = FourStepCascade::Pair{states[c].z[0], states[c].z[1]};
    sectionState_[ch].second = FourStepCascade::Pair{states[c].z[2], states[c].z[3]};
  }
}

void Overdrive::RunWide(float* const* bufs, const int* channels, int count, int n) {
  OverdriveLaneState states[2];
  LoadLanes(channels, count, states);
  OverdriveLanesRun(lanes_, bufs, states, count, n);
  StoreLanes(channels, count, states);
  if (settings_.lowPassOn == 0) return;
  for (int c = 0; c < count; ++c) OnePoleLowPassCascade(bufs[c], n, lowPass_, channels[c]);
}

template <int count>
void Overdrive::Run(float* const* bufs, const int* channels, int n) {
  typedef FourStepCascade::Pair Pair;
  // The state lives in locals for the pass, so that the chain from sample to sample stays in registers;
  // the channels of a pair run side by side, so that their chains overlap.
  double p[count], s[count];
  FourStepCascade::State z[count];
  for (int c = 0; c < count; ++c) {
    p[c] = p_[channels[c]];
    s[c] = s_[channels[c]];
    z[c] = sectionState_[channels[c]];
  }
  const Pair quarter[2] = {{0, 0.25}, {0.5, 0.75}};
  // The node voltages of a stretch first, then the stretch through the sections: the two chains
  // from sample to sample no longer wait on each other.
  constexpr int kStretch = 256;
  double v[count][kStretch][4];
  for (int at = 0; at < n; at += kStretch) {
    const int m = n - at < kStretch ? n - at : kStretch;
    for (int c = 0; c < count; ++c) {
      double last = p[c], state = s[c];
      for (int i = 0; i < m; ++i) {
        // Held to the 16-bit range, the diode's current stays within its table.
        const double in = Limit(bufs[c][at + i], -32768.0f, 32767.0f) * 0.0032;
        // Four sub-samples from the last input towards this one through the node, whose smoothed
        // input comes straight from the state before them: d = u - V solves d / r + diodes(d) = -bias.
        for (int h = 0; h < 2; ++h) {
          const Pair u = last + quarter[h] * (in - last);
          const Pair smooth = grow_[h] * state + fromLast_[h] * last + fromNext_[h] * in;
          const Pair node = u + diode_.Voltage2((u - smooth) * (1.0 / 4700));
          v[c][i][2 * h] = node[0];
          v[c][i][2 * h + 1] = node[1];
          if (h == 1) state = smooth[1];
        }
        last = in;
      }
      p[c] = last;
      s[c] = state;
    }
    for (int i = 0; i < m; ++i)
      for (int c = 0; c < count; ++c) {
        const double out = sections_.Run(z[c], v[c][i]);
        bufs[c][at + i] = Limit(static_cast<float>(out * 1000), -32768.0f, 32767.0f);
      }
  }
  for (int c = 0; c < count; ++c) {
    p_[channels[c]] = p[c];
    s_[channels[c]] = s[c];
    sectionState_[channels[c]] = z[c];
    if (settings_.lowPassOn != 0) OnePoleLowPassCascade(bufs[c], n, lowPass_, channels[c]);
  }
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
