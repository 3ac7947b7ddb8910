// A real template and real clips from the local catalogue server, generated into the voice MP3
// through the encoder library and checked by decoding it with libmpg123.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <numeric>

#include "online/DictDownloadThread.h"
#include "online/KeyDataFiles.h"
#include "platform/base/ProgramFolder.h"
#include "production/model/AdVoiceComposition.h"
#include "production/model/ClipDownload.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"
#include "webdata/CatalogueRecords.h"

namespace {

// Holds the decoded voice as interleaved 16-bit samples. `Seconds` divides the sample count by
// channels and rate, so 88200 stereo samples at 44100 Hz give 1.0 s. Without channels it returns
// 0.
struct Decoded {
  long rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  double Seconds() const { return channels > 0 ? static_cast<double>(samples.size()) / channels / rate : 0; }
  // Mean absolute value of the first channel over [from, to) seconds.
  double Level(double from, double to) const {
    // The window is clamped to the frames that exist, and only every `channels`-th sample is read,
    // which means the first channel only. For example, [0.05, 0.4) at 44100 Hz covers frames 2205
    // to 17639. An empty or reversed window gives 0.
    const long a = std::max(0L, static_cast<long>(from * rate));
    const long b = std::min(static_cast<long>(samples.size() / channels), static_cast<long>(to * rate));
    double sum = 0;
    for (long i = a; i < b; ++i) sum += std::abs(samples[static_cast<std::size_t>(i * channels)]);
    return b > a ? sum / static_cast<double>(b - a) : 0;
  }
};

// If the file cannot be opened, an empty Decoded with rate 0 is returned, and the test's rate
// assertion then fails.
Decoded DecodeFile(const std::string& path) {
  Decoded d;
  mpg123_init();
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  // The quiet flag keeps the library from printing its own messages while the test runs.
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  if (mpg123_open(mh, path.c_str()) != MPG123_OK) return d;
  int encoding = 0;
  mpg123_getformat(mh, &d.rate, &d.channels, &encoding);
  std::vector<unsigned char> block(1 << 16);
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(mh, block.data(), block.size(), &done);
    // The output bytes are read as int16 values, two bytes per value, so `done / 2` values are
    // appended.
    const auto* p = reinterpret_cast<const std::int16_t*>(block.data());
    // Samples are appended before the return code is checked, so the bytes from the final read
    // (the one that reports the end of the stream) are kept too.
    d.samples.insert(d.samples.end(), p, p + done / 2);
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  return d;
}

// Computes the Pearson correlation over the common prefix of both series. Fewer than two points,
// or a series with no variation, gives 0, which can never pass the 0.85 threshold.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  const double ma = std::accumulate(a.begin(), a.begin() + static_cast<long>(n), 0.0) / static_cast<double>(n);
  const double mb = std::accumulate(b.begin(), b.begin() + static_cast<long>(n), 0.0) / static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

class EndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  // SetUp points the catalogue URLs at the local server and runs the key-data download directly,
  // with no pause, so the catalogue is filled before any test looks up its template. It then loads
  // the encoder library from the binary folder. The output settings are set to mode 0, 44100 Hz,
  // stereo and 128 kbps, which `DecodeFile` later checks.
  void SetUp() override {
    ASSERT_TRUE(server.Running());
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server.DataBase().c_str());
    std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "%s", server.ClipBase().c_str());
    SetSyncPauseMs(0);
    DictDownloadThread(nullptr);
    ASSERT_GT(g_nKeyPhraseCount, 0);
    SetProgramFolderUtf8(ORV_BIN_DIR);
    ASSERT_EQ(LoadEncoderLibrary(), 0);
    g_nEncodeMode = 0;
    g_nOutputRate = 44100;
    g_nOutputChannels = 2;
    g_nMpegVersion = 0;
    g_nCbrKbps = 128;
  }
  // Frees the encoder library that SetUp loaded, so each parameter run loads it fresh.
  void TearDown() override { FreeEncoderLibrary(); }

  CatalogueServer server;
  ScratchFolder dir;
  NoticeRecorder notices;
  FakePort port;
};

TEST_P(EndToEnd, TheVoiceHoldsEverySegmentWhereTheCompositionPutsIt) {
  // The selection page's part: the template is downloaded into the key-data folder.
  const std::string name = GetParam();
  int index = -1;
  for (int i = 0; i < g_nAdCatalogueCount; ++i)
    if (name == g_pAdCatalogue[i].name) index = i;
  ASSERT_GE(index, 0);
  // Downloads the template from the server into the key-data folder, the same way the selection
  // page stores it.
  ASSERT_TRUE(ClipDownload::Fetch(server.ClipBase() + name).Store(KeyDataPath(name.c_str())));

  AdVoiceComposition composition(&port);
  ASSERT_EQ(composition.LoadAdVoiceTemplate(index), AdVoiceComposition::LoadResult::kLoaded);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  const SegmentList& list = composition.Segments();
  int clips = 0;
  for (int i = 0; i < list.Count(); ++i) {
    // Every segment must have blocks, and the template must bring in at least two clips; otherwise
    // the level checks below would prove little.
    ASSERT_GT(list[i].blockCount, 0) << list[i].text;
    clips += list[i].IsClip() ? 1 : 0;
  }
  ASSERT_GE(clips, 2);

  // Where each segment's blocks lie in the voice, and how loud each block was recorded.
  struct Span {
    double from, to, level;
  };
  std::vector<Span> spans;
  std::vector<double> blockLevels;
  const int rate = composition.Track().rate;
  // The voice starts with half a second of silence and ends with one second, so the spans start at
  // 0.5 s and the whole length is `at + 1.0`.
  double at = 0.5;
  for (int i = 0; i < list.Count(); ++i) {
    CompositionSegment s = list[i];
    // A copy of each clip segment is normalised, so only its used range [firstBlock, endBlock) is
    // counted; template segments count all their blocks.
    if (s.IsClip()) s.NormaliseUsedRange();
    const int first = s.IsClip() ? s.firstBlock : 0;
    const int end = s.IsClip() ? s.endBlock : s.blockCount;
    double level = 0;
    for (int b = first; b < end; ++b) {
      blockLevels.push_back(s.blocks.left[static_cast<std::size_t>(b)]);
      level += s.blocks.left[static_cast<std::size_t>(b)];
    }
    // Each block is 576 samples at the track's rate, so 100 blocks at 22050 Hz last about 2.61 s.
    const double seconds = (end - first) * 576.0 / rate;
    spans.push_back({at, at + seconds, end > first ? level / (end - first) : 0});
    at += seconds;
  }
  const double composed = at + 1.0;

  const std::string output = dir.File("voice.mp3");
  // A return of 0 only means the run started. The outcome arrives through the port after pumping.
  ASSERT_EQ(composition.Generate(output), 0);
  ASSERT_TRUE(port.PumpUntilIdle(composition, testwait::kWholeEncodingLimit));
  ASSERT_EQ(port.generations.size(), 1u);
  ASSERT_EQ(port.generations[0].first, GenerationOutcome::kCompleted);

  const Decoded voice = DecodeFile(output);
  ASSERT_EQ(voice.rate, 44100);
  ASSERT_EQ(voice.channels, 2);
  // The encoder's and decoder's delays add a few hundredths of a second.
  EXPECT_NEAR(voice.Seconds(), composed, 0.08) << "composed " << composed;
  // An average level under 40 counts as silence. The windows stay at least 0.05 s inside the
  // silent stretches at the start and end.
  EXPECT_LT(voice.Level(0.05, 0.4), 40) << "leading silence";
  EXPECT_LT(voice.Level(composed - 0.9, composed - 0.1), 40) << "trailing silence";
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    // Only segments averaging at least 400 are checked. Each must decode to more than 30% of its
    // recorded level, so a recorded 1000 needs more than 300.
    if (s.level < 400) continue;
    EXPECT_GT(voice.Level(s.from, s.to), 0.3 * s.level) << "segment " << i << " at " << s.from;
  }
  // Block by block, the voice follows the levels the composition recorded.
  const double block = 576.0 / rate;
  double best = 0;
  // The measurement windows are shifted by up to three blocks either way to absorb the offset of
  // the decoded blocks. The best of the seven correlations must exceed 0.85.
  for (int lag = -3; lag <= 3; ++lag) {
    std::vector<double> measured;
    for (std::size_t k = 0; k < blockLevels.size(); ++k) {
      const double from = 0.5 + (static_cast<double>(k) + lag) * block;
      measured.push_back(voice.Level(from, from + block));
    }
    best = std::max(best, Correlation(blockLevels, measured));
  }
  EXPECT_GT(best, 0.85);
}

// A plain template with plain clips, and a scrambled one whose clips are scrambled and one of
// which is stored on the server under a folder.
INSTANTIATE_TEST_SUITE_P(Templates, EndToEnd, ::testing::Values("ad_11_1001.tpl", "ad_12_1002.tpl"));

}  // namespace
