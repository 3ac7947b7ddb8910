/*
 * Runs five effects on sample blocks in place: a feedback echo on interleaved 16-bit samples, and
 * a flanger/chorus, phaser, vibrato and amplitude modulation on float blocks. Each keeps its delay
 * memory and oscillator phase between calls, so consecutive blocks join without a seam. Echo,
 * flanger/chorus and vibrato read taps behind a write position; until Init has sized their memory,
 * their Process returns without touching the samples. The phaser and amplitude modulation turn an
 * oscillator into per-sample coefficients or gains, and the phaser can run a stereo pair in one
 * pass while its two oscillators agree.
 */
#include "telqua/engine/ModulationEffects.h"

#include <algorithm>
#include <cmath>

#include "telqua/engine/FloatLanes.h"

void Echo::Init(int rate, int channels) {
  rate_ = rate;
  channels_ = channels;
  // Room for twice the longest delay in interleaved samples: at 44100 Hz stereo, 2 * 2.0 * 44100 *
  // 2 + 1 = 352801, rounded up to the power of two 524288 so indexes wrap with mask_.
  const std::uint64_t need = static_cast<std::uint64_t>(2 * kMaxDelaySec * rate) * channels + 1;
  std::uint32_t size = 1;
  while (size < need) size <<= 1;
  ring_.assign(size, 0);
  mask_ = size - 1;
  pos_ = 0;
  Configure(0.6f, 0.5f);
}

void Echo::Free() {
  std::vector<std::int16_t>().swap(ring_);
  mask_ = pos_ = 0;
}

void Echo::Configure(float delaySec, float level) {
  delaySec_ = delaySec;
  level_ = level;
  // Whole frames, so that an echo never lands on the other channel.
  d1_ = static_cast<int>(static_cast<double>(rate_) * delaySec) * channels_;
  // E.g. 0.6 s at 44100 Hz stereo gives 26460 frames, d1_ = 52920 samples and d2_ = 105840, both
  // inside the 524288-sample ring.
  d2_ = 2 * d1_;
}

void Echo::Clear() {
  std::fill(ring_.begin(), ring_.end(), 0);
  pos_ = 0;
}

void Echo::Process(std::int16_t* pcm, int samples) {
  if (ring_.empty()) return;
  const double level = level_;
  // With level 0.5: norm = 1.125 / 1.65 ≈ 0.68 and dryGain = 1.1, so a dry sample with no echo
  // behind it comes out at about 0.75 of its input.
  const double norm = (level * 0.25 + 1) / (level * 1.3 + 1);
  const double dryGain = level * 0.2 + 1;
  for (int i = 0; i < samples; ++i) {
    // pos_ is unsigned and 2^32 is a multiple of the ring size, so pos_ - d1_ wraps to the right
    // slot even after pos_ rolls over.
    const double e1 = d1_ > 0 ? ring_[(pos_ - d1_) & mask_] : 0;
    const double e2 = d2_ > 0 ? ring_[(pos_ - d2_) & mask_] : 0;
    const std::int16_t out = ToPcm16((pcm[i] * dryGain + e1 * level + e2 * level * 0.5) * norm);
    pcm[i] = out;
    // The ring keeps the output, not the input, so each echo is itself echoed again.
    ring_[pos_ & mask_] = out;
    ++pos_;
  }
}

namespace {

// Sweep tables by whole degrees: +-1024 for the flanger, +-16384 for the chorus.
const int* SweepTable(int waveform) {
  static const auto tables = [] {
    std::vector<int> t(2 * 361);
    for (int k = 0; k < 361; ++k) {
      const double s = std::sin(k * 3.14159265358979323846 / 180.0);
      t[k] = static_cast<int>(1024 * s);
      t[361 + k] = static_cast<int>(16384 * s);
    }
    return t;
  }();
  return tables.data() + (waveform == 0 ? 0 : 361);
}

}  // namespace

void FlangerChorus::Init(int rate, int channels) {
  rate_ = rate;
  channels_ = channels;
  phaseDeg_ = 0;
  for (FxDelayLine& line : lines_) line.Init(rate);
}

void FlangerChorus::Free() {
  for (FxDelayLine& line : lines_) line.Free();
}

void FlangerChorus::ClearLines() {
  for (FxDelayLine& line : lines_) line.Init(rate_);
}

void FlangerChorus::Process(float* buf, int n, int channel) {
  FxDelayLine& line = lines_[channel];
  if (line.empty()) return;
  const int* table = SweepTable(waveform_);
  const SweepSettings& s = settings_;
  const float step = s.rate * 0.001f;
  float phase = phaseDeg_;
  for (int i = 0; i < n; ++i) {
    const float x = buf[i];
    const float dryPart = s.dry * x / 256;
    const int k = static_cast<int>(phase);
    // Delay in samples: the flanger's (sine + 1024) * depth * 8 / 2048 spans 0..depth * 8, e.g.
    // 0..400 at depth 50; the chorus's spans 0..depth * 128, e.g. 0..6400.
    long d = waveform_ == 0 ? (table[k] + 1024L) * s.depth * 8 : (table[k] / 16 + 1024L) * s.depth * 128;
    phase += step;
    if (phase >= 359.0f) phase = 0;
    d /= 2048;
    if (d < 0) d = 0;
    // Clamped so a deep setting never reads past the end of the line.
    const float tap = line.Tap(static_cast<int>(std::min<long>(d, line.size() - 1)));
    buf[i] = Limit((s.wet * tap / 256 + dryPart) * 0.85f, -32768.0f, 32767.0f);
    line.Push(x + s.feedback * tap / 256);
  }
  // One phase serves both lines: each call resumes where the last call, on either channel, left
  // off.
  phaseDeg_ = phase;
}

void Phaser::Configure(const PhaserSettings& s, int rate) {
  settings_ = s;
  const float sampleRate = static_cast<float>(rate);
  // Sweep limits as fractions of half the sample rate: 440 Hz at 44100 Hz gives 440 / 22050 ≈
  // 0.02.
  dmin_ = s.minHz / (sampleRate / 2);
  dmax_ = s.maxHz / (sampleRate / 2);
  lfoInc_ = 6.28318f * (s.rate / 100.0f) / sampleRate;
  feedback_ = s.feedbackPercent * 0.01f;
  depth_ = s.depthTenths * 0.1f;
}

void Phaser::Reset() {
  ch_[0] = ch_[1] = Channel{};
}

void Phaser::Sweep(Channel& c, int n, Sweeps& out) const {
  // The phase steps as it always has, in single precision; its sine comes from a polynomial a few
  // units in the last place from sinf, four samples at a time.
  alignas(16) float phase[kStretch];
  for (int i = 0; i < n; ++i) {
    phase[i] = c.lfoPhase;
    c.lfoPhase += lfoInc_;
    if (c.lfoPhase >= 6.28318f) c.lfoPhase -= 6.28318f;
  }
  // Pads the last group of four with zero phases so the vector loop never reads unset lanes; their
  // coefficients land beyond n and go unused.
  for (int i = n; i % 4 != 0; ++i) phase[i] = 0;
  const lanes::F4 lo = lanes::Splat(dmin_), span = lanes::Splat(dmax_ - dmin_), one = lanes::Splat(1.0f);
  for (int i = 0; i < n; i += 4) {
    lanes::F4 sine, cosine;
    lanes::SinCos(lanes::Load(phase + i), &sine, &cosine);
    const lanes::F4 dl = lo + span * (sine + one) / lanes::Splat(2.0f);
    const lanes::F4 a = (one - dl) / (one + dl);
    lanes::Store(out.a + i, a);
    lanes::Store(out.a2 + i, a * a);
    lanes::Store(out.a3 + i, a * a * a);
  }
}

// The six all-pass stages in two threes: each stage's output is the one before it times a power of
// -a plus terms of the stored states, so the chain from one sample's feedback to the next is two
// multiply-adds deep instead of six.
inline float Phaser::Step(Channel& c, float x, float a, float a2, float a3) const {
  float* z = c.stage;
  const float v0 = x + c.zm1 * feedback_;
  const float v1 = z[0] - a * v0;
  const float v2 = (z[1] - a * z[0]) + a2 * v0;
  const float v3 = ((z[2] - a * z[1]) + a2 * z[0]) - a3 * v0;
  const float v4 = z[3] - a * v3;
  const float v5 = (z[4] - a * z[3]) + a2 * v3;
  const float v6 = ((z[5] - a * z[4]) + a2 * z[3]) - a3 * v3;
  z[0] = v1 * a + v0;
  z[1] = v2 * a + v1;
  z[2] = v3 * a + v2;
  z[3] = v4 * a + v3;
  z[4] = v5 * a + v4;
  z[5] = v6 * a + v5;
  // Keeps a runaway loop from poisoning the state for good.
  c.zm1 = std::isfinite(v6) ? Limit(v6, -1e6f, 1e6f) : 0.0f;
  if (!std::isfinite(v6)) std::fill(std::begin(c.stage), std::end(c.stage), 0.0f);
  return Limit((x + c.zm1 * depth_) * 0.9f, -32768.0f, 32767.0f);
}

// Channels in step share one sweep; the first one's oscillator runs it.
template <int count>
void Phaser::Run(Channel* const* channels, float* const* bufs, int n) {
  Sweeps s;
  for (int at = 0; at < n; at += kStretch) {
    const int m = n - at < kStretch ? n - at : kStretch;
    Sweep(*channels[0], m, s);
    // Copying the first oscillator's phase keeps the channels equal, so the next ProcessPair takes
    // the shared path again.
    for (int c = 1; c < count; ++c) channels[c]->lfoPhase = channels[0]->lfoPhase;
    for (int i = 0; i < m; ++i)
      for (int c = 0; c < count; ++c) bufs[c][at + i] = Step(*channels[c], bufs[c][at + i], s.a[i], s.a2[i], s.a3[i]);
  }
}

void Phaser::Process(float* buf, int n, int channel) {
  Channel* channels[1] = {&ch_[channel]};
  float* bufs[1] = {buf};
  Run<1>(channels, bufs, n);
}

void Phaser::ProcessPair(float* left, float* right, int n) {
  if (ch_[0].lfoPhase != ch_[1].lfoPhase) {
    Process(left, n, 0);
    Process(right, n, 1);
    return;
  }
  Channel* channels[2] = {&ch_[0], &ch_[1]};
  float* bufs[2] = {left, right};
  Run<2>(channels, bufs, n);
}

void Vibrato::Init(int rate, int channels) {
  bufLen_ = rate;
  tableLen_ = rate;
  depth_ = 25;
  period_ = std::max(1, static_cast<int>(rate * 0.1));
  (void)channels;
  for (auto& b : buffer_) b.assign(bufLen_, 0.0);
  readPos_[0] = readPos_[1] = writePos_[0] = writePos_[1] = 0;
  lfoIndex_ = 0;
  FillTable(depth_);
}

void Vibrato::Free() {
  for (auto& b : buffer_) std::vector<double>().swap(b);
  std::vector<double>().swap(table_);
  bufLen_ = tableLen_ = 0;
}

void Vibrato::FillTable(int depth) {
  table_.resize(tableLen_);
  for (int i = 0; i < tableLen_; ++i)
    table_[i] = std::sin(i / static_cast<double>(tableLen_) * 6.2831854) * depth;
}

void Vibrato::Configure(int periodHundredths, int depth, int rate, int channels) {
  // Samples per oscillator cycle, counting every channel's samples since lfoIndex_ is shared: 10
  // hundredths at 44100 Hz stereo gives 8820.
  period_ = std::max(1, static_cast<int>(periodHundredths * channels * static_cast<double>(rate) * 0.01));
  depth_ = depth;
  if (lfoIndex_ >= period_) lfoIndex_ = 0;
  FillTable(depth);
}

void Vibrato::Clear() {
  for (auto& b : buffer_) std::fill(b.begin(), b.end(), 0.0);
  readPos_[0] = readPos_[1] = writePos_[0] = writePos_[1] = 0;
  lfoIndex_ = 0;
}

void Vibrato::Process(float* buf, int n, int channel) {
  if (bufLen_ <= 0) return;
  double* b = buffer_[channel].data();
  int& w = writePos_[channel];
  int& r = readPos_[channel];
  for (int i = 0; i < n; ++i) {
    b[w] = buf[i];
    if (++w == bufLen_) w = 0;
    const int a = w < r ? w + bufLen_ : w;
    if (++lfoIndex_ >= period_) lfoIndex_ = 0;
    // Computed in 64 bits; since lfoIndex_ stays below period_, slot stays below tableLen_.
    const long long slot = static_cast<long long>(tableLen_) * lfoIndex_ / period_;
    // Reads 2 * depth_ plus the table value behind the write position, a lag from depth_ to 3 *
    // depth_, e.g. 25 to 75 samples at depth 25.
    int pos = static_cast<int>(a - 2.0 * depth_ - table_[slot]);
    if (pos >= bufLen_) pos -= bufLen_;
    if (pos < 0) pos = 0;
    r = pos;
    buf[i] = static_cast<float>(b[pos]);
  }
}

void AmpModulation::Process(float* buf, int n, int rate) {
  const int period = period_ < 1 ? 1 : period_;
  // Per-sample step: cycles for the triangle, radians for the sine; a 1000 ms period at 44100 Hz
  // is one cycle per 44100 samples.
  const double inc = triangle_ ? 1000.0 / (static_cast<double>(period) * rate)
                               : 6283.185307179586 / (static_cast<double>(period) * rate);
  const float depth = depth_ * 0.01f;
  for (int i = 0; i < n; ++i) {
    const float theta = static_cast<float>(i * inc + phase_);
    float o;
    if (triangle_) {
      const float t = std::fmod(theta, 1.0f);
      o = t < 0.5f ? 2 * t - 1 : 1 - 2 * t;
    } else {
      o = std::sin(theta);
    }
    // The gain swings around 1 by depth percent: depth 20 with the sine gives 0.8 to 1.2.
    buf[i] = Limit((o * depth + 1) * buf[i], -32768.0f, 32767.0f);
  }
  // Advances by the whole block and folds back into one cycle, so the phase keeps its float
  // precision across calls.
  phase_ = static_cast<float>(std::fmod(n * inc + phase_, triangle_ ? 1.0 : 6.2831854820251465));
}
