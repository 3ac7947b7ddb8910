// Encodes known signals through the run-time bound encoder library and decodes them back.
#include <gtest/gtest.h>

#include <cstring>

#include "Mp3TestSupport.h"
#include "encoder/MpegFrameSplitter.h"

namespace {

enum Mode { kCbr = 0, kVbr = 1, kAbr = 2 };

struct Setting {
  Mode mode;
  int rate;
  int channels;
  int cbrKbps;
};

struct Encoded {
  std::vector<std::uint8_t> mp3;
  int samplesPerCall = 0;
  int outBytes = 0;
  int fullCalls = 0;
  int emptyFullCalls = 0;
  bool wholeFrames = true;
  bool withinBuffer = true;
};

const QuorbelLibrary& Api() {
  static QuorbelLibrary api;
  return api;
}

bool IsWholeFrames(const unsigned char* p, int bytes) {
  int at = 0;
  while (at + 4 <= bytes) {
    const int length = static_cast<int>(MpegFrameSplitter::FrameLength(p + at));
    if (length == 0) return false;
    at += length;
  }
  return at == bytes;
}

int Start(const Setting& s, int* spc, int* outBytes) {
  switch (s.mode) {
    case kCbr:
      return Api().initNew(spc, outBytes, s.rate, s.cbrKbps, s.channels, 0);
    case kVbr:
      return Api().initVbr(spc, outBytes, s.rate, s.cbrKbps, s.channels, 0, 4, 32, 128);
    default:
      return Api().initAbr(spc, outBytes, s.rate, s.cbrKbps, s.channels, 0, 100);
  }
}

// Feeds pcm as the callers do: full blocks, or the given piece sizes in turn; keeps an output
// only when it is longer than 0 bytes and begins with 0xFF; ends the run when flush is set.
Encoded Encode(const Setting& s, const std::vector<std::int16_t>& pcm, const std::vector<int>& pieces,
               bool flush = true) {
  Encoded e;
  Start(s, &e.samplesPerCall, &e.outBytes);
  std::vector<short> block(static_cast<size_t>(e.samplesPerCall));
  std::vector<unsigned char> out(static_cast<size_t>(e.outBytes) + 64, 0xAA);
  auto keep = [&](int r, bool full) {
    if (full) {
      ++e.fullCalls;
      if (r <= 0) ++e.emptyFullCalls;
    }
    if (r > e.outBytes || out[static_cast<size_t>(e.outBytes)] != 0xAA) e.withinBuffer = false;
    if (r <= 0 || out[0] != 0xFF) return;
    if (!IsWholeFrames(out.data(), r)) e.wholeFrames = false;
    e.mp3.insert(e.mp3.end(), out.begin(), out.begin() + r);
  };
  size_t at = 0, piece = 0;
  while (at < pcm.size()) {
    int n = pieces.empty() ? e.samplesPerCall : pieces[piece++ % pieces.size()];
    n = std::min<int>({n, e.samplesPerCall, static_cast<int>(pcm.size() - at)});
    std::memcpy(block.data(), &pcm[at], static_cast<size_t>(n) * 2);
    keep(Api().code(block.data(), n, out.data()), n == e.samplesPerCall);
    at += static_cast<size_t>(n);
  }
  if (flush) {
    for (int r; (r = Api().end(out.data())) > 0;) keep(r, false);
  }
  return e;
}

std::string Name(const Setting& s) {
  static const char* kModes[] = {"Cbr", "Vbr", "Abr"};
  return std::string(kModes[s.mode]) + std::to_string(s.rate) + (s.channels == 2 ? "Stereo" : "Mono");
}

std::vector<Setting> AllSettings() {
  std::vector<Setting> all;
  for (int rate : {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000}) {
    const int cbr = rate >= 32000 ? 128 : rate >= 16000 ? 64 : 32;
    for (Mode mode : {kCbr, kVbr, kAbr}) all.push_back({mode, rate, 2, cbr});
  }
  all.push_back({kCbr, 44100, 1, 64});
  all.push_back({kVbr, 22050, 1, 64});
  return all;
}

class QuorbelRoundTrip : public ::testing::TestWithParam<Setting> {};

TEST_P(QuorbelRoundTrip, DecodesBackToTheSameSignal) {
  ASSERT_TRUE(Api().Loaded());
  const Setting s = GetParam();
  const auto pcm = MakeTestSignal(s.rate, s.channels, 1.5);
  const Encoded e = Encode(s, pcm, {});
  EXPECT_EQ(0, e.emptyFullCalls) << "a full block returned no frame";
  EXPECT_TRUE(e.wholeFrames);
  EXPECT_TRUE(e.withinBuffer);
  ASSERT_FALSE(e.mp3.empty());

  const DecodedPcm d = DecodeWithMpg123(e.mp3);
  EXPECT_EQ(s.rate, d.rate);
  EXPECT_EQ(s.channels, d.channels);
  ASSERT_GE(d.samples.size(), pcm.size()) << "samples lost";
  const Match m = CompareAligned(pcm, d.samples, s.channels, s.rate);
  EXPECT_GT(m.snrDb, 18.0) << "lag " << m.lagFrames;
  EXPECT_GT(m.tailSnrDb, 18.0) << "the end of the run is missing";
  EXPECT_NEAR(1.0, m.levelRatio, 0.12);
}

TEST_P(QuorbelRoundTrip, TheProgramsOwnDecoderDecodesItBack) {
  ASSERT_TRUE(Api().Loaded());
  const Setting s = GetParam();
  const auto pcm = MakeTestSignal(s.rate, s.channels, 1.5);
  const DecodedPcm d = DecodeWithOwnDecoder(Encode(s, pcm, {}).mp3);
  EXPECT_EQ(s.rate, d.rate);
  EXPECT_EQ(s.channels, d.channels);
  ASSERT_GE(d.samples.size(), pcm.size()) << "samples lost";
  const Match m = CompareAligned(pcm, d.samples, s.channels, s.rate);
  EXPECT_GT(m.snrDb, 18.0) << "lag " << m.lagFrames;
  EXPECT_GT(m.tailSnrDb, 18.0);
  EXPECT_NEAR(1.0, m.levelRatio, 0.12);
}

INSTANTIATE_TEST_SUITE_P(EverySettingsRate, QuorbelRoundTrip, ::testing::ValuesIn(AllSettings()),
                         [](const ::testing::TestParamInfo<Setting>& p) { return Name(p.param); });

TEST(Quorbel, PiecesBelowTheBlockSizeAreCarriedOver) {
  ASSERT_TRUE(Api().Loaded());
  // Odd piece sizes split stereo pairs; nothing may be lost or swapped between channels.
  const Setting s{kCbr, 44100, 2, 128};
  const auto pcm = MakeTestSignal(s.rate, 2, 1.5);
  const Encoded e = Encode(s, pcm, {1001, 17, 4608, 333, 2, 1});
  EXPECT_TRUE(e.wholeFrames);
  const DecodedPcm d = DecodeWithMpg123(e.mp3);
  ASSERT_GE(d.samples.size(), pcm.size());
  const Match m = CompareAligned(pcm, d.samples, 2, s.rate);
  EXPECT_GT(m.snrDb, 18.0);
  EXPECT_GT(m.tailSnrDb, 18.0);
}

TEST(Quorbel, WithoutTheEndCallTheLastSamplesStayInTheEncoder) {
  ASSERT_TRUE(Api().Loaded());
  const Setting s{kCbr, 44100, 2, 128};
  const auto pcm = MakeTestSignal(s.rate, 2, 1.5);
  const Encoded open = Encode(s, pcm, {}, false);
  const Encoded closed = Encode(s, pcm, {}, true);
  EXPECT_LT(open.mp3.size(), closed.mp3.size());
  EXPECT_LT(DecodeWithMpg123(open.mp3).samples.size(), pcm.size() + 1105 * 2);
}

TEST(Quorbel, NewStartDiscardsThePreviousRun) {
  ASSERT_TRUE(Api().Loaded());
  const Setting s{kCbr, 44100, 2, 128};
  // A run left half-way (loud) must not leak into the next (silent) one.
  const auto loud = MakeTestSignal(s.rate, 2, 0.5);
  Encode(s, loud, {1000}, false);
  const std::vector<std::int16_t> silence(44100 * 2, 0);
  const Encoded e = Encode(s, silence, {});
  const DecodedPcm d = DecodeWithMpg123(e.mp3);
  ASSERT_FALSE(d.samples.empty());
  int peak = 0;
  for (auto v : d.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 64);
}

TEST(Quorbel, SettingsItCannotEncodeFailEveryCallButGiveSaneSizes) {
  ASSERT_TRUE(Api().Loaded());
  struct Case {
    int rate, channels;
  };
  for (const Case c : {Case{0, 2}, Case{44000, 2}, Case{44100, 0}, Case{44100, 3}}) {
    int spc = -5, outBytes = -5;
    EXPECT_EQ(-1, Api().initNew(&spc, &outBytes, c.rate, 128, c.channels, 0));
    EXPECT_GT(spc, 0);
    EXPECT_GT(outBytes, 0);
    std::vector<short> pcm(static_cast<size_t>(spc));
    std::vector<unsigned char> out(static_cast<size_t>(outBytes));
    EXPECT_EQ(-1, Api().code(pcm.data(), spc, out.data()));
    EXPECT_EQ(-1, Api().end(out.data()));
  }
}

TEST(Quorbel, BitRatesOutsideTheVersionAreBroughtIntoIt) {
  ASSERT_TRUE(Api().Loaded());
  // 320 kbit/s does not exist for MPEG-2; VBR minimum above maximum; ABR above the version.
  int spc = 0, outBytes = 0;
  EXPECT_EQ(0, Api().initNew(&spc, &outBytes, 22050, 320, 2, 1));
  EXPECT_EQ(0, Api().initVbr(&spc, &outBytes, 44100, 128, 2, 0, 4, 160, 32));
  EXPECT_EQ(0, Api().initAbr(&spc, &outBytes, 8000, 128, 1, 2, 320));
  const auto pcm = MakeTestSignal(8000, 1, 1.0);
  const Encoded e = Encode({kAbr, 8000, 1, 128}, pcm, {});
  const DecodedPcm d = DecodeWithMpg123(e.mp3);
  EXPECT_EQ(8000, d.rate);
  EXPECT_GT(CompareAligned(pcm, d.samples, 1, 8000).snrDb, 18.0);
}

}  // namespace
