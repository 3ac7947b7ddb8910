// The pitch shifter and its real-input transform and per-bin arithmetic, against straightforward
// versions kept here: a direct DFT, the C library's trigonometry, and the vocoder as first written
// (complex transform of each frame, window and phases computed per bin and sample).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/FxBlocks.h"
#include "telqua/engine/FloatLanes.h"
#include "telqua/engine/PitchShifter.h"
#include "telqua/engine/RealFft.h"

namespace {

const double kPi = 3.14159265358979323846;

std::vector<float> Ramp(int n) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t)
    x[t] = static_cast<float>(std::sin(t * 0.37) + 0.3 * std::cos(t * 1.9) + (t % 7) * 0.1);
  return x;
}

TEST(RealFft, MatchesADirectTransformBothWays) {
  for (int n : {8, 64, 2048}) {
    RealFft fft(n);
    const std::vector<float> x = Ramp(n);
    std::vector<float> re(static_cast<size_t>(n / 2 + 1)), im(re.size()), back(static_cast<size_t>(n));
    fft.Forward(x.data(), re.data(), im.data());
    for (int k = 0; k <= n / 2; ++k) {
      std::complex<double> sum = 0;
      for (int t = 0; t < n; ++t) sum += static_cast<double>(x[t]) * std::polar(1.0, -2 * kPi * k * t / n);
      ASSERT_NEAR(re[k], sum.real(), 2e-5 * n) << n << " bin " << k;
      ASSERT_NEAR(im[k], sum.imag(), 2e-5 * n) << n << " bin " << k;
    }
    fft.Inverse(re.data(), im.data(), back.data());
    for (int t = 0; t < n; ++t) ASSERT_NEAR(back[t], n * x[t], 2e-6 * n * n) << n;

    // Any half spectrum: bins 1..n/2-1 count twice, the end bins once and by their real parts only.
    for (int k = 0; k <= n / 2; ++k) {
      re[k] = static_cast<float>(std::cos(k * 0.3));
      im[k] = static_cast<float>(std::sin(k * 0.7) + 0.5);
    }
    fft.Inverse(re.data(), im.data(), back.data());
    for (int t = 0; t < n; ++t) {
      double sum = re[0] + re[n / 2] * (t % 2 ? -1 : 1);
      for (int k = 1; k < n / 2; ++k)
        sum += 2 * (std::complex<double>(re[k], im[k]) * std::polar(1.0, 2 * kPi * k * t / n)).real();
      ASSERT_NEAR(back[t], sum, 2e-5 * n) << n << " sample " << t;
    }
  }
}

TEST(FloatLanes, ArcTangentSineCosineAndWrapMatchTheLibrary) {
  using namespace lanes;
  double worstAtan = 0, worstSin = 0, worstCos = 0;
  for (int i = 0; i < 200000; ++i) {
    // Every quadrant, the axes, and magnitudes from 1e-6 to 1e6.
    float y = static_cast<float>(std::sin(i * 0.001234) * std::pow(10.0, i % 13 - 6));
    float x = static_cast<float>(std::cos(i * 0.00771) * std::pow(10.0, i % 7 - 3));
    if (i % 101 == 0) x = 0;
    if (i % 103 == 0) y = 0;
    worstAtan =
        std::max(worstAtan, std::fabs(Atan2(Splat(y), Splat(x))[0] - std::atan2(double{y}, double{x})));
    const float v = -2000.0f + i * 0.02f;
    F4 s, c;
    SinCos(Splat(v), &s, &c);
    worstSin = std::max(worstSin, std::fabs(s[0] - std::sin(double{v})));
    worstCos = std::max(worstCos, std::fabs(c[0] - std::cos(double{v})));
  }
  EXPECT_LT(worstAtan, 5e-7);
  EXPECT_LT(worstSin, 5e-7);
  EXPECT_LT(worstCos, 5e-7);
  EXPECT_EQ(Atan2(Splat(0.0f), Splat(-1.0f))[0], static_cast<float>(kPi));
  EXPECT_EQ(Atan2(Splat(0.0f), Splat(0.0f))[0], 0.0f);
  const F4 wrapped = WrapPhase(F4{10.0f, -10.0f, 3.0f, 1000.0f});
  for (int i = 0; i < 4; ++i) {
    const double v = std::vector<double>{10, -10, 3, 1000}[i];
    EXPECT_NEAR(wrapped[i], v - 2 * kPi * std::nearbyint(v / (2 * kPi)), 1e-6);
  }
}

// The vocoder as first written, for one channel. One change: bins 0 and n/2 enter the inverse once,
// as every other bin's pair does (they were counted twice, which raised direct current by 5/3).
class ReferenceVocoder {
 public:
  ReferenceVocoder(int rate, const PitchSettings& s)
      : rate_(rate),
        n_(s.frameSize),
        osamp_(s.oversampling),
        factor_(std::pow(2.0f, s.octaves)),
        in_(static_cast<size_t>(n_)),
        out_(static_cast<size_t>(n_)),
        work_(static_cast<size_t>(2 * n_)),
        lastPhase_(static_cast<size_t>(n_ / 2 + 1)),
        sumPhase_(lastPhase_.size()),
        accum_(static_cast<size_t>(2 * n_)),
        anaFreq_(static_cast<size_t>(n_)),
        anaMagn_(anaFreq_.size()),
        synFreq_(anaFreq_.size()),
        synMagn_(anaFreq_.size()) {}

  void Process(std::vector<float>& buf) {
    const int step = n_ / osamp_, latency = n_ - step;
    if (rover_ == 0) rover_ = latency;
    for (float& x : buf) {
      in_[rover_] = x;
      x = std::min(32767.0f, std::max(-32768.0f, out_[rover_ - latency]));
      if (++rover_ >= n_) {
        rover_ = latency;
        Frame();
      }
    }
  }

 private:
  void Frame() {
    const int n = n_, step = n / osamp_, latency = n - step, half = n / 2;
    const double freqPerBin = static_cast<double>(rate_) / n, expct = 2 * kPi * step / n;
    float* work = work_.data();
    for (int k = 0; k < n; ++k) {
      work[2 * k] = static_cast<float>(in_[k] * (0.5 - 0.5 * std::cos(2 * kPi * k / n)));
      work[2 * k + 1] = 0;
    }
    FftInPlace(work, n, -1);
    for (int k = 0; k <= half; ++k) {
      const double re = work[2 * k], im = work[2 * k + 1];
      const double ph = std::atan2(im, re);
      double tmp = ph - lastPhase_[k] - k * expct;
      lastPhase_[k] = static_cast<float>(ph);
      long q = static_cast<long>(tmp / kPi);
      q += q >= 0 ? (q & 1) : -(q & 1);
      tmp -= kPi * static_cast<double>(q);
      anaFreq_[k] = static_cast<float>(k * freqPerBin + osamp_ * tmp / (2 * kPi) * freqPerBin);
      anaMagn_[k] = static_cast<float>(2 * std::sqrt(re * re + im * im));
    }
    std::fill(synMagn_.begin(), synMagn_.end(), 0.0f);
    std::fill(synFreq_.begin(), synFreq_.end(), 0.0f);
    for (int k = 0; k <= half; ++k) {
      const int index = static_cast<int>(k / factor_);
      if (index > half) continue;
      synMagn_[k] += anaMagn_[index];
      synFreq_[k] = anaFreq_[index] * factor_;
    }
    for (int k = 0; k <= half; ++k) {
      const double tmp = (synFreq_[k] - k * freqPerBin) / freqPerBin * 2 * kPi / osamp_ + k * expct;
      float& sum = sumPhase_[k];
      sum = static_cast<float>(std::fmod(sum + tmp, 2 * kPi));
      work[2 * k] = static_cast<float>(synMagn_[k] * std::cos(sum));
      work[2 * k + 1] = static_cast<float>(synMagn_[k] * std::sin(sum));
    }
    for (int i : {0, 1, n, n + 1}) work[i] *= 0.5f;
    std::fill(work + n + 2, work + 2 * n, 0.0f);
    FftInPlace(work, n, 1);
    const double scale = 8.0 / (3.0 * n * osamp_);
    for (int k = 0; k < n; ++k)
      accum_[k] += static_cast<float>((0.5 - 0.5 * std::cos(2 * kPi * k / n)) * work[2 * k] * scale);
    std::copy(accum_.begin(), accum_.begin() + step, out_.begin());
    std::copy(accum_.begin() + step, accum_.begin() + step + n, accum_.begin());
    std::copy(in_.begin() + step, in_.begin() + step + latency, in_.begin());
  }

  int rate_, n_, osamp_;
  float factor_;
  int rover_ = 0;
  std::vector<float> in_, out_, work_, lastPhase_, sumPhase_, accum_, anaFreq_, anaMagn_, synFreq_, synMagn_;
};

// Stationary material between 150 Hz and 8 kHz, faded in over 0.1 s: a chord, and forty partials.
std::vector<float> Material(int kind, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    double v = 0;
    if (kind == 0) {
      v = 6000 * std::sin(2 * kPi * 220 * t) + 4000 * std::sin(2 * kPi * 1375 * t) +
          2000 * std::sin(2 * kPi * 5100 * t);
    } else {
      for (int j = 0; j < 40; ++j) v += 400 * std::sin(2 * kPi * (150 + j * 197.3) * t + j * j * 0.7);
    }
    s[i] = static_cast<float>(v * std::min(1.0, i / 4410.0));
  }
  return s;
}

std::vector<float> Shift(PitchShifter& shifter, std::vector<float> x, int block) {
  for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block))
    shifter.Process(x.data() + at, static_cast<int>(std::min(x.size() - at, static_cast<size_t>(block))), 0);
  return x;
}

double RelativeRms(const std::vector<float>& got, const std::vector<float>& want) {
  double err = 0, ref = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    err += (got[i] - want[i]) * static_cast<double>(got[i] - want[i]);
    ref += want[i] * static_cast<double>(want[i]);
  }
  return std::sqrt(err / ref);
}

// Within 2e-3 of the reference's level (-54 dB); in practice 1e-5..1e-3. The two round the phases
// differently, and a bin whose phase step lies within rounding of +-pi can be unwrapped to the other
// side, which at a factor that is not a whole number moves that bin's phase for good: material whose
// partials glide through many bins (a sweep) can so differ by more.
TEST(PitchShifter, MatchesTheVocoderAsFirstWritten) {
  struct Case {
    float octaves;
    int frame, oversampling;
  };
  const Case cases[] = {{0, 2048, 4},    {0.3f, 2048, 4}, {-0.5f, 2048, 4}, {1, 2048, 4},
                        {0.3f, 1024, 1}, {-1, 1024, 1},   {0.3f, 2048, 2},  {0, 2048, 2},
                        {0.3f, 4096, 6}, {0, 4096, 6},    {0.7f, 4096, 8},  {-0.2f, 4096, 8}};
  for (const Case& c : cases) {
    for (int kind : {0, 1}) {
      const PitchSettings settings{c.octaves, c.frame, c.oversampling};
      PitchShifter shifter;
      shifter.Init(44100, 1);
      shifter.Configure(settings);
      const std::vector<float> in = Material(kind, 22050);
      const std::vector<float> got = Shift(shifter, in, 1000);
      ReferenceVocoder reference(44100, settings);
      std::vector<float> want = in;
      reference.Process(want);
      EXPECT_LT(RelativeRms(got, want), 2e-3) << "octaves " << c.octaves << " frame " << c.frame << " x"
                                              << c.oversampling << " material " << kind;
    }
  }
}

// At a factor of 1 the frames give back their input whenever the windows overlap to a constant: the
// shifter is then a delay of one frame, exact for any material, direct current and the highest
// frequency included.
TEST(PitchShifter, NeutralSettingIsAPlainDelayOfOneFrame) {
  for (int oversampling : {4, 8}) {
    for (int frame : {1024, 2048, 4096}) {
      PitchShifter shifter;
      shifter.Init(44100, 2);
      shifter.Configure(PitchSettings{0, frame, oversampling});
      std::vector<float> in(20000);
      for (size_t i = 0; i < in.size(); ++i)
        in[i] =
            static_cast<float>(1000 + 9000 * std::sin(i * 0.01) + (i % 2 ? 3000 : -3000) + (i * 7919 % 101));
      const std::vector<float> out = Shift(shifter, in, 777);
      for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], i < static_cast<size_t>(frame) ? 0.0f : in[i - static_cast<size_t>(frame)])
            << frame << " x" << oversampling << " at " << i;
    }
  }
}

// Moving between the neutral setting and a shift starts the vocoder afresh, as if newly made.
TEST(PitchShifter, ChangingBetweenDelayAndShiftStartsAfresh) {
  const std::vector<float> in = Material(1, 30000);
  const std::vector<float> first(in.begin(), in.begin() + 10000), rest(in.begin() + 10000, in.end());
  for (float target : {0.4f, 0.0f}) {
    PitchShifter changed;
    changed.Init(44100, 1);
    changed.Configure(PitchSettings{target == 0 ? 0.4f : 0.0f, 2048, 4});
    Shift(changed, first, 1024);
    changed.Configure(PitchSettings{target, 2048, 4});
    PitchShifter fresh;
    fresh.Init(44100, 1);
    fresh.Configure(PitchSettings{target, 2048, 4});
    EXPECT_EQ(Shift(changed, rest, 1024), Shift(fresh, rest, 1024)) << target;
  }
}

}  // namespace
