// The overdrive against a direct model kept here: each sub-sample's diode equation solved by
// bisection in double precision, the two sections in their plain difference equations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/FxBlocks.h"
#include "telqua/engine/DiodeNodeTable.h"
#include "telqua/engine/DynamicsEffects.h"
#include "telqua/engine/FourStepCascade.h"
#include "tests/telqua/SignalToDifference.h"
#include "tests/telqua/StereoThroughFloats.h"

namespace {

const double kPi = 3.14159265358979323846;

// d with d / r + 2e-11 sinh(d / 0.3) = b.
double Bisect(double b, double r) {
  double lo = -40, hi = 40;
  for (int i = 0; i < 56; ++i) {
    const double mid = (lo + hi) / 2;
    (mid / r + 2e-11 * std::sinh(mid / 0.3) > b ? hi : lo) = mid;
  }
  return (lo + hi) / 2;
}

struct Direct {
  double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
  double Run(const double* c, double x) {
    const double y = c[0] * x + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// One channel of the overdrive without its low-pass option.
class ReferenceOverdrive {
 public:
  ReferenceOverdrive(int rate, double resistance) : r_(resistance) {
    const double k = 0.25 / rate;
    c1_ = k / (k + 0.0002209);
    c2_ = 0.0002209 / (k + 0.0002209);
    ChebyshevDesign(4.0 * rate, 12000, 1, 1, high_);
    ChebyshevDesign(4.0 * rate, 5500, 1, 1, low_);
  }
  void Process(float* buf, int n) {
    const int probes[] = {0, 1, 16, 17, 24, 25, 32, 33};
    bool silent = buf[n - 1] == 0;
    for (int at : probes) silent = silent && (at >= n || buf[at] == 0);
    if (silent) {
      p_ = 0;
      return;
    }
    for (int i = 0; i < n; ++i) {
      const double in = buf[i] * 0.0032;
      double out = 0;
      for (int k = 0; k < 4; ++k) {
        const double u = p_ + k * 0.25 * (in - p_);
        s_ = c2_ * s_ + c1_ * u;
        const double v = u + Bisect((u - s_) / 4700, r_);
        out = lowHist_.Run(low_, highHist_.Run(high_, v));
      }
      p_ = in;
      buf[i] = static_cast<float>(std::min(32767.0, std::max(-32768.0, out * 1000)));
    }
  }

 private:
  double r_, c1_, c2_, p_ = 0, s_ = 0;
  double high_[5], low_[5];
  Direct highHist_, lowHist_;
};

std::vector<float> Signal(int kind, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    double v = 0;
    switch (kind) {
      case 0:  // a chord at a moderate level
        v = 6000 * std::sin(2 * kPi * 220 * t) + 4000 * std::sin(2 * kPi * 1375 * t) +
            1500 * std::sin(2 * kPi * 5100 * t);
        break;
      case 1:  // a full-scale square wave: its edges used to overflow the diode's exponential
        v = std::sin(2 * kPi * 220 * t) >= 0 ? 32767 : -32768;
        break;
      default:  // full-scale steps every few samples
        v = (i / 3) % 2 ? 32767 : -32768;
        break;
    }
    s[static_cast<size_t>(i)] = static_cast<float>(std::trunc(v));
  }
  return s;
}

void RunBlocks(Overdrive& od, std::vector<float>& x, int channel) {
  for (size_t at = 0; at < x.size(); at += 1000)
    od.Process(x.data() + at, static_cast<int>(std::min<size_t>(1000, x.size() - at)), channel);
}

TEST(DiodeNodeTable, MatchesTheDiodeEquationAcrossItsRange) {
  for (double r : {100.0, 520.0, 2000.0, 10000.0}) {
    DiodeNodeTable table;
    table.Build(r);
    double worst = 0;
    // Nodes, midpoints and points between them, both signs.
    for (int i = -6000; i <= 6000; ++i) {
      const double b = i * (DiodeNodeTable::kMaxCurrent / 6000) * 0.9973;
      const double d = Bisect(b, r);
      worst = std::max(worst, std::fabs(table.Voltage(b) - d));
      ASSERT_NEAR(table.Solve(b), d, 1e-12) << r << " " << b;
    }
    EXPECT_LT(worst, 1e-6) << r;
    EXPECT_NEAR(table.Voltage(1.0), Bisect(DiodeNodeTable::kMaxCurrent, r), 1e-9)
        << "past the table: its end";
  }
}

TEST(FourStepCascade, MatchesTheTwoSectionsStepByStep) {
  double high[5], low[5];
  ChebyshevDesign(4 * 44100.0, 12000, 1, 1, high);
  ChebyshevDesign(4 * 44100.0, 5500, 1, 1, low);
  FourStepCascade cascade;
  cascade.Design(high, low);
  FourStepCascade::State state;
  Direct a, b;
  for (int i = 0; i < 5000; ++i) {
    double x[4], want = 0;
    for (int k = 0; k < 4; ++k) {
      x[k] = std::sin(0.05 * (4 * i + k)) * 50 + ((4 * i + k) % 97 == 0 ? 80 : 0);
      want = b.Run(low, a.Run(high, x[k]));
    }
    ASSERT_NEAR(cascade.Run(state, x), want, 1e-9) << i;
  }
}

// Within 0.01 of the direct model, on material at a normal level and on full-scale edges, where the
// exponential of a float used to overflow into a NaN that reset the node to 0: a dropout of up to
// full scale.
TEST(Overdrive, MatchesTheDiodeModelAndStaysFiniteOnLoudEdges) {
  for (int resistance : {100, 520, 2000, 10000}) {
    for (int kind : {0, 1, 2}) {
      Overdrive od;
      od.Init(44100, 1);
      od.Configure(OverdriveSettings{resistance, 3500, 0});
      ReferenceOverdrive reference(44100, resistance);
      std::vector<float> got = Signal(kind, 6000), want = got;
      RunBlocks(od, got, 0);
      for (size_t at = 0; at < want.size(); at += 1000)
        reference.Process(want.data() + at, static_cast<int>(std::min<size_t>(1000, want.size() - at)));
      double worst = 0;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_TRUE(std::isfinite(got[i])) << i;
        worst = std::max(worst, static_cast<double>(std::fabs(got[i] - want[i])));
      }
      EXPECT_LT(worst, 0.01) << "resistance " << resistance << " signal " << kind;
    }
  }
}

// Each channel runs on its own state: a stereo pass gives each channel what it gives alone, and a
// silent channel beside a loud one stays silent.
TEST(Overdrive, ChannelsKeepTheirOwnState) {
  const std::vector<float> chord = Signal(0, 20000), edges = Signal(1, 20000), silence(20000, 0.0f);
  struct Case {
    const std::vector<float>* left;
    const std::vector<float>* right;
  };
  for (const Case& c : {Case{&chord, &edges}, Case{&edges, &silence}, Case{&silence, &chord}}) {
    Overdrive stereo;
    stereo.Init(44100, 2);
    stereo.Configure(OverdriveSettings{});
    std::vector<float> left = *c.left, right = *c.right;
    for (size_t at = 0; at < left.size(); at += 1000) {
      const int n = static_cast<int>(std::min<size_t>(1000, left.size() - at));
      stereo.Process(left.data() + at, n, 0);
      stereo.Process(right.data() + at, n, 1);
    }
    for (int ch = 0; ch < 2; ++ch) {
      Overdrive mono;
      mono.Init(44100, 1);
      mono.Configure(OverdriveSettings{});
      std::vector<float> alone = ch == 0 ? *c.left : *c.right;
      RunBlocks(mono, alone, 0);
      EXPECT_EQ(ch == 0 ? left : right, alone) << "channel " << ch;
    }
    if (c.right == &silence) {
      EXPECT_EQ(right, silence);
    }
  }
}

// The AVX2 pass gives the two-lane pass's very samples: mono and stereo, with the low-pass, through
// blocks shorter and longer than its stretch, across the range of resistances and levels.
TEST(Overdrive, WideLanesGiveThePlainSamples) {
  if (!OverdriveLanesAvailable()) GTEST_SKIP() << "no AVX2 here";
  const int blocks[] = {1000, 37, 1, 600, 256, 257};
  for (int resistance : {100, 520, 10000}) {
    for (int lowPassOn : {0, 1}) {
      std::vector<float> out[2][2];
      for (int wide : {0, 1}) {
        Overdrive od;
        od.Init(44100, 2);
        od.UseWideLanes(wide != 0);
        od.Configure(OverdriveSettings{resistance, 3500, lowPassOn});
        std::vector<float> left = Signal(0, 12000), right = Signal(resistance == 520 ? 2 : 1, 12000);
        // Stereo passes first, then the left channel alone, which takes the mono form.
        size_t at = 0;
        for (int b = 0; at < left.size(); ++b) {
          const int n = static_cast<int>(std::min<size_t>(blocks[b % 6], left.size() - at));
          if (at < left.size() / 2)
            od.ProcessPair(left.data() + at, right.data() + at, n);
          else
            od.Process(left.data() + at, n, 0);
          at += static_cast<size_t>(n);
        }
        out[wide][0] = left;
        out[wide][1] = right;
      }
      for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(out[1][ch], out[0][ch]) << "resistance " << resistance << " low-pass " << lowPassOn
                                           << " channel " << ch;
    }
  }
}

// The passes on the engine's interleaved 16-bit blocks leave what the float passes leave between the
// engine's conversions: the AVX-512 pass the very samples, the single-precision pass within 90 dB of
// them; where a channel's block probes silent (a pass hands the block back, which the float passes
// leave as it is), with the low-pass on (likewise), through blocks shorter and longer than a stretch.
struct InterleavedPassCase {
  const char* name;
  bool (*available)();
  bool pair, single;
  double minDb;  // 999: the very samples
};

class InterleavedPass : public ::testing::TestWithParam<InterleavedPassCase> {};

TEST_P(InterleavedPass, GivesTheFloatPassSamples) {
  const InterleavedPassCase pass = GetParam();
  if (!pass.available()) GTEST_SKIP() << "no " << pass.name << " here";
  const int blocks[] = {1000, 37, 1, 600, 256, 257, 4096, 3};
  std::vector<size_t> starts = {0};
  for (int b = 0; starts.back() < 30000; ++b) starts.push_back(starts.back() + blocks[b % 8]);
  // The first block of 256 frames or more from a frame on: its start and end.
  const auto longBlockFrom = [&](size_t frame) {
    size_t b = 0;
    while (starts[b] < frame || starts[b + 1] - starts[b] < 256) ++b;
    return std::make_pair(starts[b], starts[b + 1]);
  };
  for (int resistance : {100, 520, 10000}) {
    for (int lowPassOn : {0, 1}) {
      const std::vector<float> left = Signal(0, 30000), right = Signal(resistance == 520 ? 2 : 1, 30000);
      std::vector<std::int16_t> pcm(2 * left.size());
      for (size_t i = 0; i < left.size(); ++i) {
        pcm[2 * i] = static_cast<std::int16_t>(left[i]);
        pcm[2 * i + 1] = static_cast<std::int16_t>(right[i]);
      }
      // A block of the left channel is zero where the probes look and sounds between; the right channel
      // falls silent for a block just after sounding.
      const auto [probed, probedEnd] = longBlockFrom(9000);
      for (size_t at : {size_t{0}, size_t{1}, size_t{16}, size_t{17}, size_t{24}, size_t{25}, size_t{32},
                        size_t{33}, probedEnd - 1 - probed})
        pcm[2 * (probed + at)] = 0;
      const auto [quiet, quietEnd] = longBlockFrom(20000);
      for (size_t i = quiet; i < quietEnd; ++i) pcm[2 * i + 1] = 0;
      std::vector<std::int16_t> out[2] = {pcm, pcm};
      int taken = 0;
      for (int pair : {0, 1}) {
        Overdrive od;
        od.Init(44100, 2);
        od.UsePairLanes(pair != 0 && pass.pair);
        od.UseSingleLanes(pair != 0 && pass.single);
        od.Configure(OverdriveSettings{resistance, 3500, lowPassOn});
        std::int16_t* block = out[pair].data();
        const size_t frames = left.size();
        size_t at = 0;
        for (int b = 0; at < frames; ++b) {
          const int n = static_cast<int>(std::min<size_t>(blocks[b % 8], frames - at));
          std::int16_t* p = block + 2 * at;
          at += static_cast<size_t>(n);
          if (od.ProcessInterleaved(p, n)) {
            ++taken;
            continue;
          }
          StereoThroughFloats(p, n, [&](float* l, float* r, int count) { od.ProcessPair(l, r, count); });
        }
      }
      EXPECT_EQ(taken > 0, lowPassOn == 0) << "resistance " << resistance;
      if (pass.minDb >= 999) {
        EXPECT_EQ(out[1], out[0]) << "resistance " << resistance << " low-pass " << lowPassOn;
      }
      // Channel by channel: one channel's lost sound would hide in the sum of both.
      for (int ch = 0; ch < 2; ++ch) {
        std::vector<std::int16_t> want, got;
        for (size_t i = static_cast<size_t>(ch); i < pcm.size(); i += 2) {
          want.push_back(out[0][i]);
          got.push_back(out[1][i]);
        }
        EXPECT_GE(SignalToDifferenceDb(want, got), pass.minDb)
            << "resistance " << resistance << " channel " << ch;
      }
      EXPECT_NE(out[1], pcm);
      // The probed block passed as it came.
      for (size_t i = probed; i < probedEnd; ++i) ASSERT_EQ(out[1][2 * i], pcm[2 * i]) << i;
    }
  }
}

// The single-precision pass is the default wherever it runs, a processor with AVX-512 included: there it
// takes less time than the AVX-512 pass.
TEST(Overdrive, TakesTheSinglePrecisionPassByDefault) {
  if (!OverdriveSingleLanesAvailable()) GTEST_SKIP() << "no AVX2 with FMA here";
  if (OverdrivePairLanesAskedFor()) GTEST_SKIP() << "the AVX-512 pass is asked for";
  const std::vector<float> left = Signal(0, 20000), right = Signal(1, 20000);
  std::vector<std::int16_t> pcm(2 * left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    pcm[2 * i] = static_cast<std::int16_t>(left[i]);
    pcm[2 * i + 1] = static_cast<std::int16_t>(right[i]);
  }
  std::vector<std::int16_t> out[2] = {pcm, pcm};
  for (int single : {0, 1}) {
    Overdrive od;
    od.Init(44100, 2);
    if (single) od.UsePairLanes(false);
    od.Configure(OverdriveSettings{});
    for (size_t at = 0; at < left.size(); at += 2048) {
      const int n = static_cast<int>(std::min<size_t>(2048, left.size() - at));
      ASSERT_TRUE(od.ProcessInterleaved(out[single].data() + 2 * at, n)) << at;
    }
  }
  EXPECT_EQ(out[0], out[1]);
  EXPECT_NE(out[0], pcm);
}

INSTANTIATE_TEST_SUITE_P(
    Overdrive, InterleavedPass,
    ::testing::Values(InterleavedPassCase{"AVX-512", OverdrivePairLanesAvailable, true, false, 999},
                      InterleavedPassCase{"AVX2 single precision", OverdriveSingleLanesAvailable, false, true,
                                          90}),
    [](const ::testing::TestParamInfo<InterleavedPassCase>& param) {
      return param.param.pair ? std::string("Avx512") : std::string("SinglePrecision");
    });

}  // namespace
