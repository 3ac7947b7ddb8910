// Conformance streams against the reference decoder's output.
//
// The decoder never reconstructs the highest subband. To measure it against the full-band
// reference, each stream is decoded twice: as shipped (31 subbands) and with the band limit
// lifted through the test hook. The dropped band's contribution is the difference of the two, so
// comparing the shipped output with (reference - dropped band) is the same comparison as the
// full-band output against the reference; that is what "full band" below measures. The shipped
// output against the plain reference is held too, so that the cost of the band limit stays
// visible.
//
// libmpg123 decodes each stream too: wherever it reaches 100 dB against the reference, the full
// band must reach 100 dB as well (a decoder that truncated its output instead of rounding would
// stay near 93 dB).
#include <gtest/gtest.h>
#include <mpg123.h>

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

// Measured figures, floored with a margin of a decibel (processors with and without fused
// multiply-add round a little apart): PSNR in dB over the common length, largest absolute
// difference.
const Stream kStreams[] = {
    {"l1-fl1", 0, 116.5, 1, 114.0, 1},
    {"l1-fl2", 0, 116.5, 1, 116.5, 1},
    {"l1-fl3", 0, 116.0, 1, 116.0, 1},
    {"l1-fl4", 0, 117.5, 1, 117.5, 1},
    {"l1-fl5", 0, 126.0, 1, 126.0, 1},
    {"l1-fl6", 0, 117.0, 1, 32.5, 4480},  // full-scale content in subband 31
    {"l1-fl7", 0, 117.5, 1, 117.5, 1},
    {"l2-fl10", 0, 120.0, 1, 120.0, 1},
    {"l2-fl11", 0, 118.5, 1, 118.5, 1},
    {"l2-fl12", 0, 117.5, 1, 117.5, 1},
    {"l2-fl13", 0, 115.5, 1, 115.5, 1},
    {"l2-fl14", 0, 112.0, 1, 112.0, 1},
    {"l2-fl15", 0, 116.0, 1, 116.0, 1},
    {"l2-test32", 0, 118.5, 1, 118.5, 1},
    {"l3-compl", 0, 123.5, 1, 123.5, 1},
    {"l3-he_32khz", 0, 116.5, 1, 116.5, 1},
    {"l3-he_44khz", 0, 116.5, 1, 116.5, 1},
    {"l3-he_mode", 0, 116.0, 1, 116.0, 1},
    {"l3-hecommon", 0, 119.5, 1, 119.5, 1},
    {"l3-si", 0, 131.0, 1, 131.0, 1},
    {"l3-si_block", 0, 134.5, 1, 134.5, 1},
    {"l3-si_huff", 0, 108.5, 1, 98.5, 3},
    {"l3-sin1k0db", -4608, 110.5, 1, 110.5, 1},
    {"M2L3_bitrate_16_all", 0, 116.5, 1, 114.5, 1},
    {"M2L3_bitrate_22_all", 0, 116.5, 1, 98.5, 16},
    {"M2L3_bitrate_24_all", 0, 116.5, 1, 116.0, 1},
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

std::vector<std::int16_t> DecodeWithLibmpg123(const std::vector<std::uint8_t>& file) {
  static const int init = mpg123_init();
  (void)init;
  std::vector<std::int16_t> pcm;
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (mh == nullptr) return pcm;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(mh);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(mh);
  mpg123_feed(mh, file.data(), file.size());
  for (;;) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int r = mpg123_decode_frame(mh, &frame, &audio, &bytes);
    const auto* samples = reinterpret_cast<const std::int16_t*>(audio);
    if (bytes > 0) pcm.insert(pcm.end(), samples, samples + bytes / 2);
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
  }
  mpg123_delete(mh);
  return pcm;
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
  const Figures lib = Compare(DecodeWithLibmpg123(ReadFileBytes(base + ".bit")), ref, s.offset);
  if (lib.psnr >= 100.0) {
    EXPECT_GE(f.psnr, 100.0) << "libmpg123 reaches " << lib.psnr << " dB";
  }
  // Most of the reference must be covered (some references carry extra padding at the end).
  EXPECT_GT(f.compared, std::min(ref.size(), shipped.size()) * 9 / 10);
  EXPECT_LE(f.maxDiff, s.fullMaxDiff);
  EXPECT_GE(f.psnr, s.fullPsnr);
  EXPECT_LE(p.maxDiff, s.shippedMaxDiff);
  EXPECT_GE(p.psnr, s.shippedPsnr);
  RecordProperty("full_psnr", std::to_string(f.psnr));
  RecordProperty("shipped_psnr", std::to_string(p.psnr));
  std::printf("%-22s full band: PSNR %.2f dB, max diff %d; shipped: PSNR %.2f dB, max diff %d; libmpg123: %.2f dB\n",
              s.name, f.psnr, f.maxDiff, p.psnr, p.maxDiff, lib.psnr);
}

INSTANTIATE_TEST_SUITE_P(Streams, MpaConformance, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& p) {
                           std::string n = p.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
