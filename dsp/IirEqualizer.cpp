/*
 * Builds band-pass coefficient tables for a graphic equaliser and runs interleaved 16-bit PCM
 * through them. The tables for 11025, 22050, 44100 and 48000 Hz are designed once from the label
 * lists. Any other rate in the design range gets the same band lists designed into the instance's
 * own array. Process packs the bands that are off 0 dB into four-float vectors, two bands per
 * vector with left and right lanes. Run then feeds 256-frame stretches through Inputs (pre-gain
 * and dither), the parallel band filters and Outputs (optional cascaded second pass, dry mix,
 * rounding, 1.25 scaling). SetGain, SetBands and ClearHistory set the gains, flat flags and
 * histories that Process reads and carries between calls.
 */
#include "dsp/IirEqualizer.h"

#include <cmath>
#include <cstring>

namespace {

struct BandLabel {
  float hz;
  const char* label;
};

// Each list pairs a band's centre in hertz with its label; the two low-rate lists stop just below
// half of 11025 and 22050 Hz.
const BandLabel k11k10[] = {{31, "31"},   {62, "62"},   {125, "125"}, {250, "250"}, {500, "500"},
                            {1000, "1K"}, {2000, "2K"}, {3000, "3K"}, {4000, "4K"}, {5500, "5.5K"}};
const BandLabel k22k10[] = {{31, "31"},   {62, "62"},   {125, "125"}, {250, "250"}, {500, "500"},
                            {1000, "1K"}, {2000, "2K"}, {4000, "4K"}, {8000, "8K"}, {11000, "11K"}};
const BandLabel k10[] = {{31, "31"},   {62, "62"},   {125, "125"}, {250, "250"}, {500, "500"},
                         {1000, "1K"}, {2000, "2K"}, {4000, "4K"}, {8000, "8K"}, {16000, "16K"}};
const BandLabel k15[] = {{25, "25"},     {40, "40"},   {63, "63"},     {100, "100"},   {160, "160"},
                         {250, "250"},   {400, "400"}, {630, "630"},   {1000, "1K"},   {1600, "1.6K"},
                         {2500, "2.5K"}, {4000, "4K"}, {6300, "6.3K"}, {10000, "10K"}, {16000, "16K"}};
const BandLabel k25[] = {{20, "20"},     {31.5f, "31.5"}, {40, "40"},       {50, "50"},     {80, "80"},
                         {100, "100"},   {125, "125"},    {160, "160"},     {250, "250"},   {315, "315"},
                         {400, "400"},   {500, "500"},    {800, "800"},     {1000, "1K"},   {1250, "1.25K"},
                         {1600, "1.6K"}, {2500, "2.5K"},  {3150, "3.15K"},  {4000, "4K"},   {5000, "5K"},
                         {8000, "8K"},   {10000, "10K"},  {12500, "12.5K"}, {16000, "16K"}, {20000, "20K"}};
const BandLabel k31[] = {{20, "20"},     {25, "25"},     {31.5f, "31.5"}, {40, "40"},       {50, "50"},
                         {63, "63"},     {80, "80"},     {100, "100"},    {125, "125"},     {160, "160"},
                         {200, "200"},   {250, "250"},   {315, "315"},    {400, "400"},     {500, "500"},
                         {630, "630"},   {800, "800"},   {1000, "1K"},    {1250, "1.25K"},  {1600, "1.6K"},
                         {2000, "2K"},   {2500, "2.5K"}, {3150, "3.15K"}, {4000, "4K"},     {5000, "5K"},
                         {6300, "6.3K"}, {8000, "8K"},   {10000, "10K"},  {12500, "12.5K"}, {16000, "16K"},
                         {20000, "20K"}};

// Band-pass design by the lower -3 dB edge: solves for x and folds the factor 2 into the coefficients.
// A band at or above half the rate has no filter: it stays flat, whatever its gain.
EqBand DesignBand(const BandLabel& b, double octaves, double fs) {
  EqBand band{};
  band.centreHz = b.hz;
  std::strncpy(band.label, b.label, sizeof(band.label) - 1);
  if (!(b.hz < fs / 2)) return band;
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double th0 = 2 * pi * b.hz / fs;
  // The lower edge lies half the bandwidth below the centre on a log scale: 1000 Hz at one octave
  // gives about 707 Hz, and at a third of an octave about 891 Hz.
  const long double f1 = b.hz / std::pow(2.0L, octaves / 2);
  const long double th1 = 2 * pi * f1 / fs;
  // g2 is the squared magnitude wanted at the edge, a half for -3 dB.
  const long double g2 = 0.5L;
  const long double c0 = std::cos(th0), c1 = std::cos(th1), s1 = std::sin(th1);
  const long double a = g2 * c0 * c0 - 2 * g2 * c1 * c0 + g2 - s1 * s1;
  const long double bq = 2 * g2 * c1 * c1 + g2 * c0 * c0 - 2 * g2 * c1 * c0 - g2 + s1 * s1;
  const long double c = g2 * c0 * c0 / 4 - g2 * c1 * c0 / 2 + g2 / 4 - s1 * s1 / 4;
  // The roots come from the vertex form: h is the vertex, k the value there, and h ± sqrt(-k/a)
  // the crossings, of which fmin keeps the smaller. When -k/a is negative the root is NaN, alpha
  // turns NaN and the check below leaves the band flat.
  const long double h = -bq / (2 * a);
  const long double k = c - bq * bq / (4 * a);
  const long double root = std::sqrt(-k / a);
  const long double x = std::fmin(h - root, h + root);
  // These feed y = alpha (x - x2) + gamma y1 - beta y2 in Run and Outputs.
  const float beta = static_cast<float>(2 * x);
  const float alpha = static_cast<float>(0.5L - x);
  const float gamma = static_cast<float>((1 + 2 * x) * c0);
  // Only a stable section is kept.
  if (!std::isfinite(alpha) || !(std::fabs(beta) < 1) || !(std::fabs(gamma) < 1 + beta)) return band;
  band.beta = beta;
  band.alpha = alpha;
  band.gamma = gamma;
  return band;
}

// Row r of t44 and t48 holds the 10-, 15-, 25- or 31-band design in its first N entries, and
// SizeIndex picks r.
struct TableSet {
  EqBand t11k10[10], t22k10[10];
  EqBand t44[4][31], t48[4][31];
};

// out must have room for N bands.
template <int N>
void Fill(EqBand* out, const BandLabel (&labels)[N], double octaves, double fs) {
  for (int i = 0; i < N; ++i) out[i] = DesignBand(labels[i], octaves, fs);
}

const TableSet& Tables() {
  // A static local, so the tables are built once, on the first call, and C++ runs the
  // initialisation only once even across threads.
  static const TableSet set = [] {
    TableSet s{};
    Fill(s.t11k10, k11k10, 1.0, 11025);
    Fill(s.t22k10, k22k10, 1.0, 22050);
    const double rates[2] = {44100, 48000};
    for (int r = 0; r < 2; ++r) {
      EqBand(*t)[31] = r == 0 ? s.t44 : s.t48;
      Fill(t[0], k10, 1.0, rates[r]);
      Fill(t[1], k15, 2.0 / 3.0, rates[r]);
      Fill(t[2], k25, 1.0 / 3.0, rates[r]);
      Fill(t[3], k31, 1.0 / 3.0, rates[r]);
    }
    return s;
  }();
  return set;
}

// 15 maps to row 1, 25 to 2 and 31 to 3; any other count, 10 included, maps to row 0.
int SizeIndex(int bands) {
  return bands == 15 ? 1 : bands == 25 ? 2 : bands == 31 ? 3 : 0;
}

// The band sets of the 44.1 kHz tables, for designs at other rates.
int DesignForRate(EqBand* out, int bands, double fs) {
  // designed_ holds kMaxBands entries, enough for the 31-band list; the return value is the row
  // count.
  switch (SizeIndex(bands)) {
    case 1:
      Fill(out, k15, 2.0 / 3.0, fs);
      return 15;
    case 2:
      Fill(out, k25, 1.0 / 3.0, fs);
      return 25;
    case 3:
      Fill(out, k31, 1.0 / 3.0, fs);
      return 31;
    default:
      Fill(out, k10, 1.0, fs);
      return 10;
  }
}

bool HasStoredTable(int rate) {
  return rate == 11025 || rate == 22050 || rate == 44100 || rate == 48000;
}

}  // namespace

int FloatToPcm16Sat(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 32767.0f) return 32767;
  if (x <= -32768.0f) return -32768;
  // Below 2^22 in size, adding 1.5 x 2^23 leaves no fraction bits: the sum is rounded to the nearest
  // integer, ties to even, as nearbyint does, without its call.
  const float m = 12582912.0f;
  // 2.5 gives 2 and 3.5 gives 4, ties going to the even neighbour; -0.4 gives 0.
  return static_cast<int>((x + m) - m);
}

IirEqualizer::IirEqualizer() {
  // flat_ has no initialiser, so this loop sets it, and every band starts idle until a gain is
  // set.
  for (auto& band : flat_) band[0] = band[1] = true;
  SelectTable(10, 44100);
}

// The low rates ignore bands and give ten rows. Otherwise 48000 picks the 48 kHz tables and any
// other rate the 44.1 kHz ones, and an unlisted count such as 20 gets row 0 with 10 rows.
const EqBand* IirEqualizer::Table(int rate, int bands, int* rows) {
  const TableSet& s = Tables();
  if (rate == 11025 || rate == 22050) {
    *rows = 10;
    return rate == 11025 ? s.t11k10 : s.t22k10;
  }
  const int idx = SizeIndex(bands);
  static const int kRows[4] = {10, 15, 25, 31};
  *rows = kRows[idx];
  return rate == 48000 ? s.t48[idx] : s.t44[idx];
}

void IirEqualizer::SelectTable(int bands, int rate) {
  // Rates outside the design range fall back to the 44.1 kHz table, so 2000 Hz runs the 44100
  // coefficients, while 96000 Hz goes on to a fresh design.
  if (HasStoredTable(rate) || rate < kMinDesignRate || rate > kMaxDesignRate) {
    tableRate_ = HasStoredTable(rate) ? rate : 44100;
    table_ = Table(tableRate_, bands, &tableRows_);
    return;
  }
  // Any other rate gets the bands of the 44.1 kHz tables designed for itself, so the equaliser
  // sounds the same at every rate the engines accept.
  tableRate_ = rate;
  tableRows_ = DesignForRate(designed_, bands, rate);
  table_ = designed_;
}

int IirEqualizer::effectiveBands() const {
  // Clamps bandCount_ to 0..tableRows_: 20 bands select the ten-row table and run 10, and a
  // negative count runs none.
  if (tableRate_ == 11025 || tableRate_ == 22050) return 10;
  // A band count that names no table runs the rows that table has.
  return bandCount_ < tableRows_ ? (bandCount_ < 0 ? 0 : bandCount_) : tableRows_;
}

void IirEqualizer::SetBands(int bands, int rate, int channels) {
  bandCount_ = bands;
  SelectTable(bands, rate);
  // The pre-gain at 0 dB comes to about 0.9999998. Setting each band to 0 dB marks it flat, so no
  // band filter runs until SetGain raises one. Bands past kMaxBands and channels past two are
  // skipped.
  for (int c = 0; c < channels && c < kChannels; ++c) {
    SetGain(0, -1, c);
    for (int b = 0; b < bands && b < kMaxBands; ++b) SetGain(0, b, c);
  }
  ClearHistory();
}

void IirEqualizer::ClearHistory() {
  std::memset(x1_, 0, sizeof(x1_));
  std::memset(x2_, 0, sizeof(x2_));
  std::memset(y1_, 0, sizeof(y1_));
  std::memset(y2_, 0, sizeof(y2_));
  std::memset(second_, 0, sizeof(second_));
  // Next() % 4 - 2 makes each dither value -2, -1, 0 or 1, drawn from the instance's own
  // generator.
  for (double& d : dither_) d = random_.Next() % 4 - 2;
  ditherIndex_ = 0;
}

void IirEqualizer::InitDefault() {
  // Keeps the band count but always selects the 44.1 kHz table.
  SelectTable(bandCount_, 44100);
  ClearHistory();
}

void IirEqualizer::SetGain(float db, int band, int channel) {
  if (channel < 0 || channel >= kChannels || band >= kMaxBands) return;
  if (band < 0) {
    // Worked values: 10 dB gives about 2.0, 0 dB about 0.9999998 and -10 dB about 0.5.
    preGain_[channel] =
        static_cast<float>(0.9999994649721758 * std::exp(0.06931473865667184 * db) + 3.7119444716771826e-7);
  } else {
    const bool flat = db == 0;
    // While a band is flat, Process skips it and leaves its y1_/y2_ as they were. On leaving 0 dB
    // they are zeroed so the filter starts from silence; lane uses the band * kChannels + channel
    // layout that Process reads.
    if (flat_[band][channel] && !flat) {
      const int lane = band * kChannels + channel;
      y1_[lane] = y2_[lane] = 0;
    }
    flat_[band][channel] = flat;
    // 0 dB gives about 4e-11, +12 dB about 0.408 and -12 dB about -0.156. Run adds y times this
    // gain, and the second pass adds twice that.
    gain_[band][channel] =
        static_cast<float>(0.25220207857061455 * std::exp(0.08017836180235399 * db) - 0.2522020785283656);
  }
}

namespace {

typedef float F4 __attribute__((vector_size(16)));

// memcpy lets loads and stores use pointers of any alignment without breaking aliasing rules.
inline F4 Load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

inline void Store4(float* p, F4 v) {
  std::memcpy(p, &v, sizeof(v));
}

// The sample scaled by 1.25 and truncated, in the 16-bit range: v * 5 / 4 in integers is the same.
inline std::int16_t ScaleOut(int v) {
  // 30000 becomes 37500, then 32767; -3 becomes -15, then -3, since division truncates toward
  // zero.
  const int scaled = v * 5 / 4;
  return static_cast<std::int16_t>(scaled > 32767 ? 32767 : scaled < -32768 ? -32768 : scaled);
}

}  // namespace

// The bands of a pass, two (both channels) to a vector, and their filters' memories.
struct IirEqualizer::Pass {
  // Sixteen vectors cover 31 bands; with an odd count the last vector's upper pair keeps zero
  // coefficients.
  static constexpr int kMaxVectors = (kMaxBands + 1) / 2;
  int bands = 0, vectors = 0;
  // Indices into table_ of the active bands, ascending; lane 2k + ch of the arrays below is
  // band[k] on channel ch.
  int band[kMaxBands + 1] = {};
  alignas(16) float alpha[4 * kMaxVectors] = {};
  alignas(16) float gamma[4 * kMaxVectors] = {};
  alignas(16) float beta[4 * kMaxVectors] = {};
  alignas(16) float gain[4 * kMaxVectors] = {};
  alignas(16) float y1[4 * kMaxVectors] = {};
  alignas(16) float y2[4 * kMaxVectors] = {};
};

// A stretch of frames, channel by channel: the inputs after the pre-gain and dither, the bands' sums.
struct IirEqualizer::Stretch {
  // Run splits a call into stretches of this many frames.
  static constexpr int kFrames = 256;
  alignas(16) float in[kChannels][kFrames];
  alignas(16) float sum[kChannels][kFrames];
  alignas(16) float dither[kFrames];
};

namespace {

typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef std::int32_t I8 __attribute__((vector_size(32)));
typedef std::int16_t S8 __attribute__((vector_size(16)));
typedef std::int16_t S4 __attribute__((vector_size(8)));

F4 Splat(float v) {
  return F4{v, v, v, v};
}

// ScaleOut(FloatToPcm16Sat(x)) of four samples.
I4 FinishSamples(F4 x) {
  // x == x is false only for NaN, which becomes 0; the clamps and rounding then match
  // FloatToPcm16Sat.
  x = x == x ? x : Splat(0);
  x = x >= Splat(32767.0f) ? Splat(32767.0f) : x <= Splat(-32768.0f) ? Splat(-32768.0f) : x;
  const F4 m = Splat(12582912.0f);
  // Products stay within int32: at most 32767 * 5 = 163835.
  const I4 v = __builtin_convertvector((x + m) - m, I4) * 5;
  // Division by 4 toward zero, as the integer division rounds.
  const I4 scaled = (v + ((v >> 31) & 3)) >> 2;
  // For example, -15 + 3 = -12 shifts to -3, as -15 / 4 gives, and 15 shifts to 3.
  const I4 top = {32767, 32767, 32767, 32767}, bottom = {-32768, -32768, -32768, -32768};
  return scaled > top ? top : scaled < bottom ? bottom : scaled;
}

}  // namespace

void IirEqualizer::NextFrame() {
  // i_, j_ and k_ index the current, previous and two-frames-old slots of each History. Each call
  // moves all three on by one, mod 3, with period 3: (0,2,1), then (1,0,2), then (2,1,0). Exactly
  // one reaches 3 per call, and only that one is reset.
  ++i_;
  ++j_;
  ++k_;
  if (i_ == 3) {
    i_ = 0;
  } else if (j_ == 3) {
    j_ = 0;
  } else {
    k_ = 0;
  }
  ditherIndex_ = (ditherIndex_ + 1) & 255;
}

void IirEqualizer::Inputs(const std::int16_t* pcm, int frames, int channels, Stretch& s) const {
  // The dither is read from the ring at ditherIndex_ without moving it, because Outputs moves it
  // on. Both channels get the same value per frame.
  for (int f = 0; f < frames; ++f) s.dither[f] = static_cast<float>(dither_[(ditherIndex_ + f) & 255]);
  int f = 0;
  // Stereo goes four frames at a time: eight interleaved samples are loaded, even lanes become
  // left and odd lanes right, and each is scaled by its pre-gain and offset by dither.
  if (channels == 2) {
    const F4 left = Splat(preGain_[0]), right = Splat(preGain_[1]);
    for (; f + 4 <= frames; f += 4) {
      S8 v;
      std::memcpy(&v, pcm + 2 * f, sizeof(v));
      const F4 d = Load4(s.dither + f);
      Store4(s.in[0] + f, __builtin_convertvector(S4(__builtin_shufflevector(v, v, 0, 2, 4, 6)), F4) * left + d);
      Store4(s.in[1] + f, __builtin_convertvector(S4(__builtin_shufflevector(v, v, 1, 3, 5, 7)), F4) * right + d);
    }
  }
  // The remaining frames, and every frame of other layouts, are read one at a time from the first
  // two channels only, and a missing right channel is 0.
  for (; f < frames; ++f) {
    for (int ch = 0; ch < kChannels; ++ch)
      s.in[ch][f] = ch < channels ? pcm[static_cast<long>(f) * channels + ch] * preGain_[ch] + s.dither[f] : 0;
  }
}

void IirEqualizer::Outputs(std::int16_t* pcm, int frames, int channels, const Stretch& s) {
  const int chans = channels < kChannels ? channels : kChannels;
  int f = 0;
  // The vector path runs only for stereo without the second pass.
  if (!secondPass_ && channels == 2) {
    const F4 wet = Splat(0.45f), quarter = Splat(0.25f);
    for (; f + 4 <= frames; f += 4) {
      const F4 d = Load4(s.dither + f) * quarter;
      const I4 l = FinishSamples(Load4(s.sum[0] + f) + Load4(s.in[0] + f) * wet - d);
      const I4 r = FinishSamples(Load4(s.sum[1] + f) + Load4(s.in[1] + f) * wet - d);
      const S8 both = __builtin_convertvector(I8(__builtin_shufflevector(l, r, 0, 4, 1, 5, 2, 6, 3, 7)), S8);
      std::memcpy(pcm + 2 * f, &both, sizeof(both));
    }
    // The rotation has period 3, so f frames move it as f % 3 calls do. Those calls move
    // ditherIndex_ by f % 3, and the next line adds the rest. For f = 256 there is one call and
    // then 255 more, so ditherIndex_ ends where it began.
    for (int r = f % 3; r > 0; --r) NextFrame();
    ditherIndex_ = (ditherIndex_ + f - f % 3) & 255;
  }
  // In the second pass, each band in table order filters the running output, flat bands included,
  // so later bands see earlier bands' additions. Channels past the second are left untouched in
  // pcm.
  const int bands = effectiveBands();
  for (; f < frames; ++f) {
    for (int ch = 0; ch < chans; ++ch) {
      float out = s.sum[ch][f];
      if (secondPass_) {
        for (int b = 0; b < bands; ++b) {
          const EqBand& t = table_[b];
          History& h = second_[b][ch];
          h.x[i_] = out;
          h.y[i_] = t.alpha * (h.x[i_] - h.x[k_]) + t.gamma * h.y[j_] - t.beta * h.y[k_];
          out += 2 * h.y[i_] * gain_[b][ch];
        }
      }
      out = out + s.in[ch][f] * 0.45f - s.dither[f] * 0.25f;
      pcm[static_cast<long>(f) * channels + ch] = ScaleOut(FloatToPcm16Sat(out));
    }
    NextFrame();
  }
}

// kVectors >= 0: that many vectors, whose memories stay in registers over the block; -1: any number.
template <int kVectors>
void IirEqualizer::Run(Pass& p, std::int16_t* pcm, int frames, int channels) {
  // Zero-length arrays are not allowed, so kVectors == 0 still holds one unused vector, and the
  // generic case reserves all 16.
  constexpr int kHeld = kVectors > 0 ? kVectors : kVectors == 0 ? 1 : Pass::kMaxVectors;
  const int vectors = kVectors >= 0 ? kVectors : p.vectors;
  F4 y1[kHeld], y2[kHeld];
  for (int v = 0; v < vectors; ++v) {
    y1[v] = Load4(p.y1 + 4 * v);
    y2[v] = Load4(p.y2 + 4 * v);
  }
  // The lanes are {L, R, L, R}: two bands, both fed the same input pair. The input history is one
  // per channel, shared by all bands.
  F4 x1 = {x1_[0], x1_[1], x1_[0], x1_[1]}, x2 = {x2_[0], x2_[1], x2_[0], x2_[1]};
  Stretch s;
  for (int at = 0; at < frames; at += Stretch::kFrames) {
    const int m = frames - at < Stretch::kFrames ? frames - at : Stretch::kFrames;
    // Outputs overwrites each stretch in place after it is read, so later stretches still read
    // unprocessed samples.
    std::int16_t* block = pcm + static_cast<long>(at) * channels;
    Inputs(block, m, channels, s);
    for (int f = 0; f < m; ++f) {
      const F4 x = {s.in[0][f], s.in[1][f], s.in[0][f], s.in[1][f]};
      // Each channel's sum runs over the bands in order, as the one-band-at-a-time loop added them.
      F4 sum = {0, 0, 0, 0};
      for (int v = 0; v < vectors; ++v) {
        const int k = 4 * v;
        const F4 y = Load4(p.alpha + k) * (x - x2) + Load4(p.gamma + k) * y1[v] - Load4(p.beta + k) * y2[v];
        y2[v] = y1[v];
        y1[v] = y;
        const F4 g = y * Load4(p.gain + k);
        sum = sum + __builtin_shufflevector(g, g, 0, 1, 0, 1);
        // When the last vector holds only one band, its empty upper pair adds nothing.
        if (2 * v + 1 < p.bands) sum = sum + __builtin_shufflevector(g, g, 2, 3, 2, 3);
      }
      x2 = x1;
      x1 = x;
      s.sum[0][f] = sum[0];
      s.sum[1][f] = sum[1];
    }
    Outputs(block, m, channels, s);
  }
  // The memories go back to the Pass and to x1_/x2_, so the next call continues the same filters.
  for (int v = 0; v < vectors; ++v) {
    Store4(p.y1 + 4 * v, y1[v]);
    Store4(p.y2 + 4 * v, y2[v]);
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    x1_[ch] = x1[ch];
    x2_[ch] = x2[ch];
  }
}

void IirEqualizer::Process(std::int16_t* pcm, int frames, int channels) {
  const int bands = effectiveBands();
  const int chans = channels < kChannels ? channels : kChannels;
  Pass p;
  // A band is active when its gain is off 0 dB on a channel in use, and a mono stream looks only
  // at channel 0. Three active bands give two vectors.
  for (int b = 0; b < bands; ++b)
    if (!flat_[b][0] || (chans > 1 && !flat_[b][1])) p.band[p.bands++] = b;
  p.vectors = (p.bands + 1) / 2;
  for (int k = 0; k < p.bands; ++k) {
    const int b = p.band[k];
    for (int ch = 0; ch < kChannels; ++ch) {
      const int lane = 2 * k + ch, from = b * kChannels + ch;
      p.alpha[lane] = table_[b].alpha;
      p.gamma[lane] = table_[b].gamma;
      p.beta[lane] = table_[b].beta;
      p.gain[lane] = gain_[b][ch];
      p.y1[lane] = y1_[from];
      p.y2[lane] = y2_[from];
    }
  }
  // Up to three vectors run with counts fixed at compile time, so their memories stay in
  // registers. With none active the sum is 0: an input of 1000 at 0 dB with dither 0 gives 450,
  // then 562.
  switch (p.vectors) {
    case 0:
      Run<0>(p, pcm, frames, channels);
      break;
    case 1:
      Run<1>(p, pcm, frames, channels);
      break;
    case 2:
      Run<2>(p, pcm, frames, channels);
      break;
    case 3:
      Run<3>(p, pcm, frames, channels);
      break;
    default:
      Run<-1>(p, pcm, frames, channels);
  }
  // Only active bands are written back; flat bands keep their old memories until SetGain zeroes
  // them.
  for (int k = 0; k < p.bands; ++k)
    for (int ch = 0; ch < kChannels; ++ch) {
      y1_[p.band[k] * kChannels + ch] = p.y1[2 * k + ch];
      y2_[p.band[k] * kChannels + ch] = p.y2[2 * k + ch];
    }
}
