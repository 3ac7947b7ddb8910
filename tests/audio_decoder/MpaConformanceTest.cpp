// Conformance streams against the reference decoder's output.
//
// The decoder never reconstructs the highest subband. To measure it against the full-band
// reference, each stream is decoded twice: as shipped (31 subbands) and with the band limit
// lifted through the test hook. The dropped band's contribution is the difference of the two, so
// comparing the shipped output with (reference - dropped band) is the same comparison as the
// full-band output against the reference; that is what "full band" below measures. The shipped
// output against the plain reference is held too, so that the cost of the band limit stays
// visible. Output is truncated toward zero, the reference rounds: a largest difference of 1 and a
// PSNR near 93 dB is the best a truncating decoder can reach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/audio_decoder/MpaTestSupport.h"

namespace {

struct Stream {
  const char* name;
  int offset;  // our sample i matches reference sample i + offset
  double fullPsnr;
  int fullMaxDiff;
  double shippedPsnr;  // as shipped, against the unfiltered reference
  int shippedMaxDiff;
};

// Measured figures, floored: PSNR in dB over the common length, largest absolute difference.
const Stream kStreams[] = {
    {"l1-fl1", 0, 93.0, 1, 93.0, 1},
    {"l1-fl2", 0, 93.0, 1, 93.0, 1},
    {"l1-fl3", 0, 93.0, 1, 93.0, 1},
    {"l1-fl4", 0, 93.0, 1, 93.0, 1},
    {"l1-fl5", 0, 92.5, 1, 92.5, 1},
    {"l1-fl6", 0, 93.0, 1, 33.0, 4480},  // full-scale content in subband 31
    {"l1-fl7", 0, 94.5, 1, 94.5, 1},
    {"l2-fl10", 0, 93.0, 1, 93.0, 1},
    {"l2-fl11", 0, 93.0, 1, 93.0, 1},
    {"l2-fl12", 0, 93.0, 1, 93.0, 1},
    {"l2-fl13", 0, 93.0, 1, 93.0, 1},
    {"l2-fl14", 0, 93.0, 1, 93.0, 1},
    {"l2-fl15", 0, 93.0, 1, 93.0, 1},
    {"l2-test32", 0, 96.0, 1, 96.0, 1},
    {"l3-compl", 0, 93.0, 1, 93.0, 1},
    {"l3-he_32khz", 0, 93.0, 1, 93.0, 1},
    {"l3-he_44khz", 0, 93.0, 1, 93.0, 1},
    {"l3-he_mode", 0, 93.0, 1, 93.0, 1},
    {"l3-hecommon", 0, 93.0, 1, 93.0, 1},
    {"l3-si", 0, 93.5, 1, 93.5, 1},
    {"l3-si_block", 0, 93.0, 1, 93.0, 1},
    {"l3-si_huff", 0, 93.5, 1, 92.5, 4},
    {"l3-sin1k0db", -4608, 93.0, 1, 93.0, 1},
    {"M2L3_bitrate_16_all", 0, 93.0, 1, 93.0, 2},
    {"M2L3_bitrate_22_all", 0, 93.0, 1, 92.5, 17},
    {"M2L3_bitrate_24_all", 0, 93.0, 1, 93.0, 1},
};

struct Figures {
  double psnr;
  int maxDiff;
  std::size_t compared;
};

Figures Compare(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& ref, int offset) {
  double sum = 0;
  int maxDiff = 0;
  std::size_t n = 0;
  for (std::size_t i = offset < 0 ? static_cast<std::size_t>(-offset) : 0; i < ours.size(); ++i) {
    const std::size_t j = static_cast<std::size_t>(static_cast<long>(i) + offset);
    if (j >= ref.size()) break;
    const int d = std::abs(ours[i] - ref[j]);
    maxDiff = std::max(maxDiff, d);
    sum += double(d) * d;
    ++n;
  }
  const double mse = n ? sum / n : 0;
  return {mse > 0 ? 10 * std::log10(32767.0 * 32767.0 / mse) : 200.0, maxDiff, n};
}

void PrintTo(const Stream& s, std::ostream* os) {
  *os << s.name;
}

class MpaConformance : public testing::TestWithParam<Stream> {};

TEST_P(MpaConformance, MatchesReference) {
  const Stream& s = GetParam();
  const std::string base = ConformanceDir() + s.name;
  const std::vector<std::int16_t> ref = ToSamples(ReadFileBytes(base + ".pcm"));
  ASSERT_FALSE(ref.empty()) << base;
  const std::vector<std::int16_t> shipped = DecodeFile(base + ".bit", 31);
  const std::vector<std::int16_t> full = DecodeFile(base + ".bit", 32);
  ASSERT_FALSE(shipped.empty());
  ASSERT_EQ(shipped.size(), full.size());

  const Figures f = Compare(full, ref, s.offset);
  const Figures p = Compare(shipped, ref, s.offset);
  // Most of the reference must be covered (some references carry extra padding at the end).
  EXPECT_GT(f.compared, std::min(ref.size(), shipped.size()) * 9 / 10);
  EXPECT_LE(f.maxDiff, s.fullMaxDiff);
  EXPECT_GE(f.psnr, s.fullPsnr);
  EXPECT_LE(p.maxDiff, s.shippedMaxDiff);
  EXPECT_GE(p.psnr, s.shippedPsnr);
  RecordProperty("full_psnr", std::to_string(f.psnr));
  RecordProperty("shipped_psnr", std::to_string(p.psnr));
  std::printf("%-22s full band: PSNR %.2f dB, max diff %d; shipped: PSNR %.2f dB, max diff %d\n", s.name,
              f.psnr, f.maxDiff, p.psnr, p.maxDiff);
}

INSTANTIATE_TEST_SUITE_P(Streams, MpaConformance, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& p) {
                           std::string n = p.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
