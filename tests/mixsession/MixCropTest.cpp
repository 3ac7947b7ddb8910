// A cropped music in the mix: an MP3 made by LAME and scanned into its PCM cache, and a WAV file,
// each loaded as the music page loads it and cropped from block 100 to a block near the tenth
// second after it. The page draws the band over the blocks from the start up to the end block, and
// the preview stops where the end block begins: the mix holds those bytes of the clip's PCM, read
// here from the cache or the WAV file itself, and the short-music box names their whole seconds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clips/PcmCacheFile.h"
#include "mixsession/MixSession.h"
#include "program/Settings.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kSelStart = 100;
constexpr int kPartSeconds = 10;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PCM offsets of a peak index file: an int32 count, the source offsets, then the PCM offsets.
std::vector<std::int32_t> PcmOffsetsOf(const std::string& peakIndex) {
  const std::vector<std::uint8_t> bytes = FileBytes(peakIndex);
  std::int32_t n = 0;
  if (bytes.size() < 4) return {};
  std::memcpy(&n, bytes.data(), 4);
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(n));
  if (bytes.size() < 4 + 8 * offsets.size()) return {};
  std::memcpy(offsets.data(), bytes.data() + 4 + 4 * offsets.size(), 4 * offsets.size());
  return offsets;
}

// The clip's PCM as its files hold it: the cache unmasked, or the WAV file's samples.
std::vector<std::uint8_t> StoredPcm(const ClipRecord& record, bool wav) {
  if (wav) {
    std::vector<std::uint8_t> bytes = FileBytes(record.path);
    bytes.erase(bytes.begin(), bytes.begin() + std::min<std::size_t>(44, bytes.size()));
    return bytes;
  }
  std::vector<std::uint8_t> bytes = FileBytes(record.pcmCachePath);
  MaskPcmCache(bytes.data(), bytes.size());
  return bytes;
}

class MixCropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nOutputRate = kRate;
    g_nOutputChannels = 2;
    g_nMonoMode = 0;
    g_nVoiceStartSec = 6;
    folder_ = fs::temp_directory_path() / ("mixcrop-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    g_nOutputRate = kRate;
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(MixCropTest, ACroppedMusicIsMixedAsItsBandIsDrawn) {
  const struct {
    const char* name;
    bool wav;
    int outputRate;
  } cases[] = {
      {"an MP3 from its cache", false, kRate},
      {"a WAV file", true, kRate},
      {"an MP3 brought to another rate", false, kRate / 2},
  };
  const std::string mp3 = (folder_ / "music.mp3").string(), wav = (folder_ / "music.wav").string();
  const std::string tone = "sox -R -n -r 44100 -c 2 -b 16 '" + wav + "' synth 20 sine 440 2>/dev/null";
  if (!cliptest::MakeMp3(mp3, 20, kRate, 2, "-b 128") || std::system(tone.c_str()) != 0) {
    GTEST_SKIP() << "sox or lame missing";
  }
  const ClipRecord mp3Clip = cliptest::ScanMp3Into(folder_.string(), mp3, 1);
  const ClipRecord wavClip = cliptest::ScanWavInto(folder_.string(), wav, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipRecord& record = c.wav ? wavClip : mp3Clip;
    const std::vector<std::int32_t> offsets = PcmOffsetsOf(record.peakIndexPath);
    const std::vector<std::uint8_t> stored = StoredPcm(record, c.wav);
    TrackSnapshot music = cliptest::ShownTrack(record);
    ASSERT_EQ(music.count, static_cast<int>(offsets.size()));
    ASSERT_GT(music.count, kSelStart + 600);
    // The crop ends at the block whose end lies past the tenth second of the part: the part the band
    // covers falls short of ten seconds, and with its end block it would not.
    const int bytesPerSecond = kRate * 4;
    music.selStart = kSelStart;
    music.selEnd = kSelStart + 1;
    const int part = kPartSeconds * bytesPerSecond;
    while (offsets[static_cast<std::size_t>(music.selEnd) + 1] - offsets[kSelStart] < part) ++music.selEnd;
    const auto from = static_cast<std::size_t>(offsets[kSelStart]);
    const auto to = static_cast<std::size_t>(offsets[static_cast<std::size_t>(music.selEnd)]);
    ASSERT_LE(to, stored.size());

    g_nOutputRate = c.outputRate;
    MixSession session;
    session.SetSources(music, std::nullopt);
    ASSERT_EQ(session.RebuildMix().decision, MixDecision::kRebuilt);
    const TrackSnapshot& mix = session.Mix().track;
    EXPECT_EQ(session.BuiltMusicLength().part, true);
    EXPECT_EQ(session.BuiltMusicLength().seconds, kPartSeconds - 1) << "the seconds of the part drawn";
    if (c.outputRate == kRate) {
      EXPECT_EQ(mix.pcmBytes, static_cast<int>(to - from)) << "blocks " << kSelStart << " to " << music.selEnd;
      EXPECT_TRUE(mix.pcmBytes >= static_cast<int>(to - from) &&
                  std::equal(stored.begin() + static_cast<std::ptrdiff_t>(from),
                             stored.begin() + static_cast<std::ptrdiff_t>(to), mix.pcm.begin()));
    } else {
      // Half the rate, half the frames, give or take the converter's rounding.
      const long frames = mix.pcmBytes / 4, expected = static_cast<long>(to - from) / 4 / 2;
      EXPECT_NEAR(frames, expected, 4) << "blocks " << kSelStart << " to " << music.selEnd;
    }
  }
}

}  // namespace
