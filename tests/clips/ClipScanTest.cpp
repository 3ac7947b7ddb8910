// Scanning clips into their peak index and PCM cache: real WAV files, MP3 files made with LAME
// at test time, and the frame splitter on hand-made streams.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "ClipsTestSupport.h"
#include "audio/MpaDecoder.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipTrack.h"
#include "clips/Mp3ClipScan.h"
#include "clips/Mp3ScanSplitter.h"
#include "clips/PcmCacheFile.h"
#include "clips/WavClipScan.h"
#include "clips/WavHeader.h"
#include "platform/Platform.h"
#include "tests/encoder/Mp3TestSupport.h"
#include "tests/platform/SmallDisk.h"
#include "common/PrivateNotify.h"

namespace {

using namespace clipstest;

std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t s : samples) PutLe(bytes, static_cast<std::uint16_t>(s), 2);
  return bytes;
}

// A WAV clip record and scan state for a file written from its data bytes.
struct WavClip {
  ClipRecord record{};
  ClipScanState state;
};

WavClip MakeWavClip(const ScratchFolder& folder, const std::string& name, int rate, int channels, int bits,
                    const std::vector<std::uint8_t>& data) {
  WavClip clip;
  std::vector<std::uint8_t> file = WavHeaderBytes(rate, channels, bits, static_cast<std::uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  const std::string path = folder / name;
  WriteBytes(path, file);
  PcmWaveFormat format{};
  const int riff = ReadWavHeader(path.c_str(), &format);
  EXPECT_GT(riff, 10);
  EXPECT_TRUE(FillWavClipRecord(clip.record, path.c_str(), format, static_cast<std::uint32_t>(riff)));
  std::snprintf(clip.record.peakIndexPath, sizeof clip.record.peakIndexPath, "%s.idx", path.c_str());
  EXPECT_TRUE(PrepareWavScan(clip.state, clip.record));
  return clip;
}

std::uint16_t U(std::int16_t level) {
  return static_cast<std::uint16_t>(level);
}

TEST(WavClipScanTest, FiftiethsOfASecondWithTheirMeanLevels) {
  ScratchFolder folder;
  // 44100 Hz stereo: 3528-byte blocks; 352800 data bytes make 100 full blocks and one empty read.
  std::vector<std::int16_t> samples(352800 / 2);
  for (std::size_t i = 0; i < samples.size(); i += 2) {
    const std::size_t block = i * 2 / 3528;
    samples[i] = static_cast<std::int16_t>((i / 2) % 2 == 0 ? 1000 : -1000);  // left: level 1000
    samples[i + 1] = static_cast<std::int16_t>(block * 300);                  // right: rises per block
  }
  WavClip stereo = MakeWavClip(folder, "stereo.wav", 44100, 2, 16, Pcm16(samples));
  EXPECT_EQ(stereo.state.capacity, 101) << "n from the RIFF size, the data size plus 36";
  ASSERT_EQ(ScanWavClip(stereo.state), 0);
  const PeakIndex& index = stereo.state.index;
  ASSERT_EQ(index.Count(), 100);
  for (int b = 0; b < 100; b += 33) {
    EXPECT_EQ(index.srcOffsets[b], b * 3528);
    EXPECT_EQ(index.pcmOffsets[b], b * 3528);
    EXPECT_EQ(U(index.levelL[b]), 1000);
    EXPECT_EQ(U(index.levelR[b]), b * 300);
  }
  // The file says the same.
  PeakIndex stored;
  ASSERT_TRUE(PeakIndexFile::Read(stereo.record.peakIndexPath, {101, 352800}, &stored));
  EXPECT_EQ(stored.levelR, index.levelR);

  // 8-bit mono: silence at 128 has level 0, and a last piece shorter than a block gets its entry;
  // 16-bit stereo ending in 2 bytes: that piece is no sample frame and makes none.
  std::vector<std::uint8_t> eight(882 * 2 + 100, 128);
  std::fill(eight.begin() + 882, eight.begin() + 2 * 882, std::uint8_t{28});
  WavClip mono = MakeWavClip(folder, "eight.wav", 44100, 1, 8, eight);
  ASSERT_EQ(ScanWavClip(mono.state), 0);
  ASSERT_EQ(mono.state.index.Count(), 3);
  EXPECT_EQ(U(mono.state.index.levelL[0]), 0);
  EXPECT_EQ(U(mono.state.index.levelL[1]), 100);
  EXPECT_EQ(mono.state.index.pcmOffsets[2], 2 * 882);
  EXPECT_EQ(mono.state.index.levelR, std::vector<std::int16_t>(3, 0)) << "mono has no right level";

  std::vector<std::uint8_t> ragged(3528 + 2, 0);
  WavClip odd = MakeWavClip(folder, "ragged.wav", 44100, 2, 16, ragged);
  ASSERT_EQ(ScanWavClip(odd.state), 0);
  EXPECT_EQ(odd.state.index.Count(), 1);

  // Full-scale negative samples have the magnitude 32768, one more than int16 holds.
  WavClip loud = MakeWavClip(folder, "loud.wav", 8000, 1, 16, Pcm16(std::vector<std::int16_t>(160, -32768)));
  ASSERT_EQ(ScanWavClip(loud.state), 0);
  EXPECT_EQ(U(loud.state.index.levelL[0]), 32768);

  WavClip gone = MakeWavClip(folder, "gone.wav", 8000, 1, 16, Pcm16({1, 2}));
  std::remove(gone.record.path);
  EXPECT_EQ(ScanWavClip(gone.state), -3);
  EXPECT_EQ(ReadBytes(gone.record.peakIndexPath).size(), 0u) << "nothing written";
}

// What the main window and the progress dialog hear of a scan.
struct Reports {
  std::vector<LPARAM> notices;
  std::string path;
  std::int64_t total = -1;
  std::vector<std::int64_t> positions;
  std::vector<int> busyWhileReading;
};
Reports* g_reports = nullptr;

LRESULT CALLBACK MainWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PRIVATE_NOTIFY && w == PN_ANALYSE_PROGRESS && g_reports != nullptr) g_reports->notices.push_back(l);
  return DefWindowProcA(h, m, w, l);
}

class RecordingProgress : public ScanProgressPort {
 public:
  RecordingProgress(Reports& r, std::atomic<BYTE>& busy) : r_(r), busy_(busy) {}
  void Start(const char* path, std::int64_t total) override {
    r_.path = path;
    r_.total = total;
  }
  void Advance(std::int64_t done) override {
    r_.positions.push_back(done);
    r_.busyWhileReading.push_back(busy_);
  }

 private:
  Reports& r_;
  std::atomic<BYTE>& busy_;
};

TEST(WavClipScanTest, ReportsToTheMainWindowFromItsThread) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.lpszClassName = "ClipScanMain";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "ClipScanMain", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);

  ScratchFolder folder;
  WavClip clip = MakeWavClip(folder, "report.wav", 8000, 1, 16, Pcm16(std::vector<std::int16_t>(160 * 25, 7)));
  Reports reports;
  g_reports = &reports;
  std::atomic<BYTE> busy{0};
  RecordingProgress progress(reports, busy);
  clip.state.onStage = [main](ClipScanStage stage) {
    SendMessageA(main, WM_PRIVATE_NOTIFY, PN_ANALYSE_PROGRESS,
                 stage == ClipScanStage::kStarted ? ANALYSE_STARTED : ANALYSE_ENDED);
  };
  clip.state.progress = &progress;
  clip.state.busy = &busy;
  CWinThread* thread = AfxBeginThread(ScanWavThread, &clip.state);
  ASSERT_NE(thread, nullptr);
  // The scan waits in SendMessage until this thread has handled each notice.
  for (int i = 0; i < 60000 && reports.notices.size() < 2; ++i) {
    PlatformPumpMessages();
    if (reports.notices.size() < 2) Sleep(1);
  }
  g_reports = nullptr;
  EXPECT_EQ(reports.notices, (std::vector<LPARAM>{10, 11}));
  EXPECT_EQ(reports.path, clip.record.path);
  EXPECT_EQ(reports.total, 8000 + 36);
  // 26 reads of 320 bytes (the last one empty): the bar moves after the 11th and the 22nd.
  EXPECT_EQ(reports.positions, (std::vector<std::int64_t>{11 * 320, 22 * 320}));
  EXPECT_EQ(reports.busyWhileReading, (std::vector<int>{1, 1}));
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(clip.state.index.Count(), 25);
  DestroyWindow(main);
}

// An MP3 clip made from a tone with sox and LAME, with its record and scan state.
struct Mp3Clip {
  std::string path;
  std::vector<std::uint8_t> bytes;
  ClipRecord record{};
  Mp3FirstFrame first;
  ClipScanState state;
};

bool MakeMp3Clip(const ScratchFolder& folder, const std::string& name, int rate, int channels, double seconds,
                 const std::string& lameOptions, Mp3Clip* clip) {
  const std::string wav = folder / (name + ".wav");
  clip->path = folder / (name + ".mp3");
  // A tone that swells, so levels differ from block to block.
  if (!RunTool("sox -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" + wav +
               "' synth " + std::to_string(seconds) + " sine 300-900 tremolo 3 60") ||
      !RunTool("lame --quiet " + lameOptions + " '" + wav + "' '" + clip->path + "'")) {
    return false;
  }
  clip->bytes = ReadBytes(clip->path);
  Mp3FileFacts facts;
  if (ReadMp3FileFacts(clip->path.c_str(), &facts) != 0) {
    // The analysis confirms frames up to 1100 bytes apart; longer ones are described from the walk.
    const auto frames = WalkFrames(clip->bytes, 0);
    facts.fileLength = static_cast<unsigned>(clip->bytes.size());
    facts.frameLength = frames.at(0).second;
    facts.sampleRate = rate;
    facts.channels = channels;
    facts.bitrate = 320;
  }
  EXPECT_TRUE(FillMp3ClipRecord(clip->record, clip->path.c_str(), facts, Id3TagInfo{}, false));
  std::snprintf(clip->record.peakIndexPath, sizeof clip->record.peakIndexPath, "%s.idx", clip->path.c_str());
  std::snprintf(clip->record.pcmCachePath, sizeof clip->record.pcmCachePath, "%s.pcm", clip->path.c_str());
  if (ReadMp3FirstFrame(clip->path.c_str(), &clip->first) != 0) {
    std::memcpy(clip->first.header, clip->bytes.data(), 4);
  }
  EXPECT_TRUE(PrepareMp3Scan(clip->state, clip->record, clip->first));
  return true;
}

// The own decoder over whole frames, independently of the scan's splitter.
std::vector<std::uint8_t> DecodeOwn(const std::vector<std::uint8_t>& mp3, const std::vector<std::pair<int, int>>& frames,
                                    std::vector<int>* frameBytes) {
  constexpr int kSlot = 3;
  std::vector<std::uint8_t> pcm;
  auto batch = std::make_unique<MpaFrameBatch>();
  std::vector<std::uint8_t> out(1 << 20);
  MpaDecReset(kSlot);
  EXPECT_EQ(MpaDecOpen(kSlot, &mp3[static_cast<std::size_t>(frames.front().first)]), 0);
  for (const auto& [at, length] : frames) {
    std::memcpy(batch->entries[0].data, &mp3[static_cast<std::size_t>(at)], static_cast<std::size_t>(length));
    batch->entries[0].length = length;
    const int n = MpaDecDecodeFrames(kSlot, batch.get(), 1, out.data(), static_cast<int>(out.size()));
    frameBytes->push_back(n);
    if (n > 0) pcm.insert(pcm.end(), out.begin(), out.begin() + n);
  }
  MpaDecFree(kSlot);
  return pcm;
}

std::vector<std::uint8_t> DecodeMpg123(const std::vector<std::uint8_t>& mp3) {
  const DecodedPcm decoded = DecodeWithMpg123(mp3);
  std::vector<std::uint8_t> bytes(decoded.samples.size() * 2);
  std::memcpy(bytes.data(), decoded.samples.data(), bytes.size());
  return bytes;
}

// Levels of every block, taken from the PCM between its offset and the next one.
void ExpectLevelsOfThePcm(const PeakIndex& index, const std::vector<std::uint8_t>& pcm, int channels) {
  for (int b = 0; b < index.Count(); ++b) {
    const std::size_t from = static_cast<std::size_t>(index.pcmOffsets[b]);
    const std::size_t to = b + 1 < index.Count() ? static_cast<std::size_t>(index.pcmOffsets[b + 1]) : pcm.size();
    const std::size_t frames = (to - from) / 2 / static_cast<std::size_t>(channels);
    long long sum[2] = {0, 0};
    for (std::size_t i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        const std::size_t at = from + (i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2;
        sum[c] += std::abs(static_cast<std::int16_t>(pcm[at] | (pcm[at + 1] << 8)));
      }
    }
    ASSERT_GT(frames, 0u) << b;
    EXPECT_EQ(U(index.levelL[b]), sum[0] / static_cast<long long>(frames)) << b;
    EXPECT_EQ(U(index.levelR[b]), channels > 1 ? sum[1] / static_cast<long long>(frames) : 0) << b;
  }
}

TEST(Mp3ClipScanTest, OwnDecoderMakesOneBlockPerFrame) {
  ScratchFolder folder;
  const struct {
    const char* name;
    int rate;
    int channels;
    const char* options;
  } cases[] = {
      {"cbr128", 44100, 2, "-b 128"},          // 417 and 418-byte frames
      {"largest", 32000, 2, "-b 320"},         // 1440 and 1441 bytes, the longest standard frames
      {"smallest", 48000, 1, "-b 32 --resample 48"},  // 96 bytes
      {"vbr", 44100, 2, "-V 2"},               // Xing header, frames of every size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3Clip clip;
    if (!MakeMp3Clip(folder, c.name, c.rate, c.channels, 2.5, c.options, &clip)) GTEST_SKIP() << "sox or lame missing";
    ASSERT_EQ(clip.first.versionIndex, 0) << "MPEG-1 decodes with the own decoder";
    ASSERT_EQ(ScanMp3Clip(clip.state), 0);

    const std::vector<std::pair<int, int>> frames = WalkFrames(clip.bytes, clip.first.offset);
    std::vector<int> frameBytes;
    const std::vector<std::uint8_t> decoded = DecodeOwn(clip.bytes, frames, &frameBytes);
    const PeakIndex& index = clip.state.index;
    ASSERT_EQ(index.Count(), static_cast<int>(frames.size())) << "every frame, the last one too";
    std::int32_t pcmAt = 0;
    for (int b = 0; b < index.Count(); ++b) {
      ASSERT_EQ(index.srcOffsets[b], frames[static_cast<std::size_t>(b)].first) << b;
      ASSERT_EQ(index.pcmOffsets[b], pcmAt) << b;
      pcmAt += frameBytes[static_cast<std::size_t>(b)];
    }
    std::vector<std::uint8_t> cache;
    ASSERT_TRUE(PcmCacheFile::Load(clip.record.pcmCachePath, 1 << 30, &cache));
    EXPECT_TRUE(cache == decoded) << "the cache unmasks to the decoded PCM";
    ExpectLevelsOfThePcm(index, cache, c.channels);

    // What a page loads: the index and the PCM up to the last block's start.
    ClipTrack track;
    ASSERT_TRUE(LoadClipTrack(clip.record, &track));
    EXPECT_EQ(track.index.srcOffsets, index.srcOffsets);
    EXPECT_EQ(track.pcm.size(), static_cast<std::size_t>(index.pcmOffsets.back()));
  }
}

TEST(Mp3ClipScanTest, DecoderKitMakesOneBlockPerDecodeCall) {
  ScratchFolder folder;
  const struct {
    const char* name;
    int rate;
    int channels;
    const char* options;
    int step;
  } cases[] = {
      {"mpeg2", 22050, 2, "-b 48", 384},
      {"mpeg25", 11025, 1, "-b 16", 176},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3Clip clip;
    if (!MakeMp3Clip(folder, c.name, c.rate, c.channels, 2.5, c.options, &clip)) GTEST_SKIP() << "sox or lame missing";
    ASSERT_GE(clip.first.versionIndex, 1);
    EXPECT_EQ(Mp3ScanReadStep(clip.record.sampleRate), c.step);
    ASSERT_EQ(ScanMp3Clip(clip.state), 0);

    std::vector<std::uint8_t> cache;
    ASSERT_TRUE(PcmCacheFile::Load(clip.record.pcmCachePath, 1 << 30, &cache));
    EXPECT_TRUE(cache == DecodeMpg123(clip.bytes)) << "the cache unmasks to the decoded PCM";
    const PeakIndex& index = clip.state.index;
    ASSERT_GT(index.Count(), 3);
    EXPECT_LE(index.Count(), clip.state.capacity);
    EXPECT_EQ(index.pcmOffsets[0], 0);
    for (int b = 1; b < index.Count(); ++b) {
      EXPECT_GT(index.pcmOffsets[b], index.pcmOffsets[b - 1]) << b;
      EXPECT_GE(index.srcOffsets[b], index.srcOffsets[b - 1]) << b;
    }
    EXPECT_LE(index.srcOffsets.back(), static_cast<std::int32_t>(clip.bytes.size()));
    ExpectLevelsOfThePcm(index, cache, c.channels);
  }
}

TEST(Mp3ClipScanTest, AFullIndexTakesNoMoreBlocksNorPcm) {
  ScratchFolder folder;
  Mp3Clip clip;
  if (!MakeMp3Clip(folder, "full", 44100, 2, 1.0, "-b 128", &clip)) GTEST_SKIP() << "sox or lame missing";
  clip.state.capacity = 5;
  ASSERT_EQ(ScanMp3Clip(clip.state), 0);
  EXPECT_EQ(clip.state.index.Count(), 5);
  EXPECT_EQ(PcmCacheFile::Size(clip.record.pcmCachePath), 5 * 4608);
  EXPECT_EQ(ReadBytes(clip.record.peakIndexPath).size(), 4u + 12 * 5);

  clip.state.capacity = 0;
  EXPECT_EQ(ScanMp3Clip(clip.state), 0);
  std::remove(clip.path.c_str());
  clip.state.capacity = 50;
  EXPECT_EQ(ScanMp3Clip(clip.state), -3);
}

// The analysis files of a scan whose disk fills: the scan says they were not written, and neither
// a cut index nor a cut cache is left for a page to take. The sources lie beside the small disk.
TEST(ClipScanDiskFullTest, AScanOnAFullDiskReportsItAndLeavesNoCutAnalysisFile) {
  ScratchFolder folder;
  const std::string disk = folder / "dat";
  ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
  auto Gone = [](const std::string& path) {
    return access(path.c_str(), F_OK) != 0 ? std::string() : path + " was left; ";
  };
  // 20 seconds of WAV make 1000 blocks, an index of 12 KB on a disk of one 4 KB page.
  WavClip wav = MakeWavClip(folder, "long.wav", 22050, 1, 16, std::vector<std::uint8_t>(882000, 0x10));
  wav.state.peakIndexPath = disk + "/long.idx";
  // 2 seconds of MP3 decode to 350 KB of cache on a disk of 64 KB.
  Mp3Clip mp3;
  const bool haveMp3 = MakeMp3Clip(folder, "tone", 44100, 2, 2.0, "-b 128", &mp3);
  mp3.state.peakIndexPath = disk + "/tone.idx";
  mp3.state.pcmCachePath = disk + "/tone.pcm";
  struct Case {
    const char* name;
    ClipScanState* state;
    std::size_t diskBytes;
    int (*scan)(ClipScanState&);
    std::vector<std::string> files;
  };
  std::vector<Case> cases = {{"wav", &wav.state, 4096, ScanWavClip, {wav.state.peakIndexPath}}};
  if (haveMp3) cases.push_back({"mp3", &mp3.state, 65536, ScanMp3Clip, {mp3.state.peakIndexPath, mp3.state.pcmCachePath}});
  for (Case& c : cases) {
    const SmallDiskRun run = OnASmallDisk(disk, c.diskBytes, [&] {
      std::string failures;
      if (c.scan(*c.state) != 0) failures += "the scan did not run; ";
      if (c.state->written) failures += "a full disk was reported as written; ";
      for (const std::string& f : c.files) failures += Gone(f);
      return failures;
    });
    if (!run.ran) GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failures, "") << c.name;
  }
  if (!haveMp3) GTEST_SKIP() << "sox or lame missing for the MP3 case";
}

// Asks for the scan's stop when the bar first moves, and keeps every position it was shown.
class StoppingProgress : public ScanProgressPort {
 public:
  explicit StoppingProgress(std::atomic<bool>& stop) : stop_(stop) {}
  void Start(const char*, std::int64_t total) override { total_ = total; }
  void Advance(std::int64_t done) override {
    positions.push_back(done);
    stop_ = true;
  }
  std::vector<std::int64_t> positions;
  std::int64_t total_ = 0;

 private:
  std::atomic<bool>& stop_;
};

// A scan whose stop is asked for while it reads ends at its next block: it reads no further, and
// keeps neither an index nor a cache, not even the empty files a page reserved for it.
TEST(ClipScanStopTest, AStoppedScanEndsAtItsNextBlockAndKeepsNoFile) {
  ScratchFolder folder;
  WavClip wav = MakeWavClip(folder, "long.wav", 22050, 1, 16, std::vector<std::uint8_t>(882000, 0x10));
  Mp3Clip own, kit;
  const bool haveMp3 = MakeMp3Clip(folder, "own", 44100, 2, 5.0, "-b 128", &own) &&
                       MakeMp3Clip(folder, "kit", 22050, 2, 5.0, "-b 48", &kit);
  struct Case {
    const char* name;
    ClipScanState* state;
    int (*scan)(ClipScanState&);
    std::vector<std::string> files;
  };
  std::vector<Case> cases = {{"wav", &wav.state, ScanWavClip, {wav.state.peakIndexPath}}};
  if (haveMp3) {
    cases.push_back({"mp3, own decoder", &own.state, ScanMp3Clip, {own.state.peakIndexPath, own.state.pcmCachePath}});
    cases.push_back({"mp3, decoder kit", &kit.state, ScanMp3Clip, {kit.state.peakIndexPath, kit.state.pcmCachePath}});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : c.files) WriteBytes(f, {});
    std::atomic<bool> stop{false};
    StoppingProgress progress(stop);
    c.state->progress = &progress;
    c.state->stop = &stop;
    EXPECT_EQ(c.scan(*c.state), kScanStopped);
    ASSERT_EQ(progress.positions.size(), 1u) << "the scan read on after its stop";
    EXPECT_LT(progress.positions[0], progress.total_ / 2) << "the stop came early in the source";
    EXPECT_FALSE(c.state->written);
    EXPECT_EQ(c.state->index.Count(), 0);
    for (const std::string& f : c.files) EXPECT_NE(access(f.c_str(), F_OK), 0) << f << " was left";
  }
  if (!haveMp3) GTEST_SKIP() << "sox or lame missing for the MP3 cases";
}

// Frames of 417 bytes with the header FF FB 90 64 (MPEG-1 Layer III, 128 kbit/s, 44.1 kHz,
// joint stereo) and a body without sync patterns.
std::vector<std::uint8_t> Frame(std::uint8_t fourth = 0x64) {
  std::vector<std::uint8_t> f(417, 0x11);
  f[0] = 0xFF;
  f[1] = 0xFB;
  f[2] = 0x90;
  f[3] = fourth;
  return f;
}

struct Cut {
  std::int64_t at;
  int length;
};

std::vector<Cut> Split(const std::vector<std::uint8_t>& stream, int vbrKind, int step) {
  Mp3ScanSplitter splitter;
  const std::vector<std::uint8_t> ref = Frame();
  splitter.Start(ref.data(), vbrKind);
  std::vector<Cut> cuts;
  auto sink = [&cuts](const std::uint8_t* f, int n, std::int64_t at) {
    EXPECT_EQ(f[0], 0xFF);
    cuts.push_back({at, n});
  };
  for (std::size_t at = 0; at < stream.size(); at += static_cast<std::size_t>(step)) {
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(step), stream.size() - at));
    splitter.Feed(&stream[at], n, static_cast<std::int64_t>(at), sink);
  }
  splitter.Finish(sink);
  return cuts;
}

TEST(Mp3ScanSplitterTest, ResynchronisesAfterGarbage) {
  for (int vbrKind : {0, 2}) {
    SCOPED_TRACE(vbrKind);
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < 6; ++i) {
      const auto f = Frame();
      stream.insert(stream.end(), f.begin(), f.end());
    }
    const std::size_t garbageAt = stream.size();
    stream.insert(stream.end(), 9000, 0x22);  // more than the carry holds
    const std::size_t resumeAt = stream.size();
    for (int i = 0; i < 8; ++i) {
      const auto f = Frame(i == 3 ? 0x24 : 0x64);  // later frames may switch to plain stereo
      stream.insert(stream.end(), f.begin(), f.end());
    }
    const std::vector<Cut> cuts = Split(stream, vbrKind, 768);
    std::vector<std::int64_t> before, after;
    for (const Cut& c : cuts) {
      EXPECT_EQ(c.length, 417) << c.at;
      EXPECT_TRUE(c.at < static_cast<std::int64_t>(garbageAt) || c.at >= static_cast<std::int64_t>(resumeAt)) << c.at;
      (c.at < static_cast<std::int64_t>(garbageAt) ? before : after).push_back(c.at);
    }
    // Before the garbage every frame is cut whose end a following header shows.
    EXPECT_EQ(before, (std::vector<std::int64_t>{0, 417, 834, 1251, 1668}));
    // After it the stream is found again; the first two frames go into the search.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), static_cast<std::int64_t>(resumeAt + 7 * 417)) << "the last frame at the end";
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i] - after[i - 1], 417);
    EXPECT_LE(after.front(), static_cast<std::int64_t>(resumeAt + 2 * 417));
  }
}

TEST(Mp3ScanSplitterTest, SyncPatternInsideAFrameDoesNotCutIt) {
  // A variable-rate stream is searched byte by byte: a header-like pattern in a frame's data must
  // not split that frame in two.
  for (int vbrKind : {0, 2}) {
    SCOPED_TRACE(vbrKind);
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < 8; ++i) {
      auto f = Frame();
      if (i == 2 || i == 7) std::memcpy(&f[200], Frame().data(), 4);
      stream.insert(stream.end(), f.begin(), f.end());
    }
    const std::vector<Cut> cuts = Split(stream, vbrKind, 768);
    ASSERT_EQ(cuts.size(), 8u);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(cuts[i].at, static_cast<std::int64_t>(i * 417));
      EXPECT_EQ(cuts[i].length, 417);
    }
  }
}

TEST(Mp3ScanSplitterTest, FirstSynchronisationNeedsTheReferenceMode) {
  // A stray header of another channel mode before the stream is not taken for its start.
  std::vector<std::uint8_t> stream(100, 0x00);
  std::vector<std::uint8_t> stray = Frame(0xC4);  // mono
  stream.insert(stream.end(), stray.begin(), stray.begin() + 50);
  const std::size_t start = stream.size();
  for (int i = 0; i < 5; ++i) {
    const auto f = Frame();
    stream.insert(stream.end(), f.begin(), f.end());
  }
  const std::vector<Cut> cuts = Split(stream, 0, 768);
  ASSERT_EQ(cuts.size(), 5u);
  EXPECT_EQ(cuts.front().at, static_cast<std::int64_t>(start));
  // A short stream that never fills the first gathering is cut at the end.
  const std::vector<std::uint8_t> two(stream.begin() + static_cast<std::ptrdiff_t>(start),
                                      stream.begin() + static_cast<std::ptrdiff_t>(start + 2 * 417));
  const std::vector<Cut> small = Split(two, 0, 176);
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small[1].at, 417);
  EXPECT_EQ(small[1].length, 417);
}

}  // namespace
