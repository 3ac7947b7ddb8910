// The mix from end to end without a window: a session takes two tones that sox makes at test time
// as its music and its voice and builds the mix for each case of a table of parameters; the mix's
// PCM is measured as a listener would hear it: its length, where the voice speaks, and the music
// and voice under the gains, the music's share and the channel gains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/PcmEnvelope.h"
#include "mixsession/MixSession.h"
#include "program/Settings.h"
#include "tests/shell_app/DecodedMp3.h"

namespace {

namespace fs = std::filesystem;
using apptest::Decoded;
using apptest::Level;

constexpr int kRate = 44100;
constexpr int kBlockFrames = 1152;
constexpr double kMusicSeconds = 24;
constexpr double kVoiceSeconds = 3;
constexpr double kMusicHz = 200;
constexpr double kVoiceHz = 1000;

// 16-bit stereo PCM of a sine sox makes (repeatable: -R), as a whole selected track.
TrackSnapshot Tone(const fs::path& folder, const char* name, double seconds, int hz, double volume) {
  const std::string path = (folder / (std::string(name) + ".raw")).string();
  char command[512];
  std::snprintf(command, sizeof command,
                "sox -R -n -r %d -c 2 -b 16 -e signed-integer -t raw '%s' synth %g sine %d vol %g 2>/dev/null", kRate,
                path.c_str(), seconds, hz, volume);
  TrackSnapshot t;
  if (std::system(command) != 0) return t;
  std::vector<std::uint8_t> pcm(fs::file_size(path));
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    pcm.resize(std::fread(pcm.data(), 1, pcm.size(), f));
    std::fclose(f);
  }
  PcmEnvelope env = BuildPcmEnvelope(pcm, kBlockFrames, 2);
  t.pcmBytes = static_cast<int>(pcm.size());
  t.pcm = std::move(pcm);
  t.rate = kRate;
  t.channels = 2;
  t.seconds = t.pcmBytes / (kRate * 4);
  t.samplesPerBlock = kBlockFrames;
  t.srcOffsets = env.srcOffsets;
  t.pcmOffsets = env.pcmOffsets;
  t.count = env.blocks;
  t.selEnd = env.blocks - 1;
  return t;
}

Decoded Heard(const TrackSnapshot& t) {
  Decoded d;
  d.rate = t.rate;
  d.channels = t.channels;
  const auto* s = reinterpret_cast<const std::int16_t*>(t.pcm.data());
  d.samples.assign(s, s + t.pcmBytes / 2);
  return d;
}

double Factor(int db) { return std::pow(10.0, db / 20.0); }

struct ParamCase {
  const char* name;
  int musicDb, voiceDb, musicShare, leftDb, rightDb;
  int start, interval, tail, repeats;
};

class MixEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nOutputRate = kRate;
    g_nOutputChannels = 2;
    g_nMonoMode = 0;
    folder_ = fs::temp_directory_path() / ("mixsession-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(MixEndToEndTest, ASessionBuildsTheMixOfTwoTracksForEachParameterCase) {
  // Quiet enough that the term which tames loud passages under the voice stays below the tolerance.
  const TrackSnapshot music = Tone(folder_, "music", kMusicSeconds, kMusicHz, 0.05);
  const TrackSnapshot voice = Tone(folder_, "voice", kVoiceSeconds, kVoiceHz, 0.08);
  if (music.pcmBytes == 0 || voice.pcmBytes == 0) GTEST_SKIP() << "sox missing";
  const Decoded musicAlone = Heard(music);
  const Decoded voiceAlone = Heard(voice);
  const double musicLevel = Level(musicAlone, 0, kMusicHz, 1, 3);
  const double voiceLevel = Level(voiceAlone, 0, kVoiceHz, 1, 2);

  const ParamCase cases[] = {
      {"the defaults, voices close together", 0, 0, 20, 0, 0, 6, 2, 10, 1},
      {"music -6 dB at half share, right channel -6 dB", -6, 0, 50, 0, -6, 2, 4, 2, 2},
      {"louder voice over louder music, left channel -10 dB", 3, 6, 70, -10, 0, 2, 3, 3, 3},
      {"no start, one voice, a long tail", 0, -3, 30, 0, 0, 0, 2, 5, 1},
      {"the voice alone while it speaks", 0, 0, 0, 0, 0, 2, 2, 2, 2},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    MixSession session;
    MixParameters& p = session.Parameters();
    p.Set(MixParam::kMusicGain, c.musicDb);
    p.Set(MixParam::kVoiceGain, c.voiceDb);
    p.Set(MixParam::kRatio, c.musicShare);
    p.Set(MixParam::kLeftGain, c.leftDb);
    p.Set(MixParam::kRightGain, c.rightDb);
    p.Set(MixParam::kStart, c.start);
    p.Set(MixParam::kInterval, c.interval);
    p.Set(MixParam::kTail, c.tail);
    p.Set(MixParam::kRepeats, c.repeats);
    session.SetSources(music, voice);
    const MixOutcome outcome = session.Handle(MixEvent::kParameterChanged);
    ASSERT_EQ(outcome.decision, MixDecision::kRebuilt);
    EXPECT_EQ(g_nMusicGainDb, c.musicDb) << "the parameters went into the settings";
    EXPECT_EQ(g_nVoiceRepeats, c.repeats);

    const TrackSnapshot& mix = session.Mix().track;
    ASSERT_TRUE(mix.Playable());
    EXPECT_EQ(mix.rate, kRate);
    EXPECT_EQ(mix.channels, 2);
    EXPECT_EQ(mix.selStart, 0);
    EXPECT_EQ(mix.selEnd, mix.count - 1);
    const double seconds = c.start + c.repeats * kVoiceSeconds + (c.repeats - 1) * c.interval + c.tail;
    const Decoded d = Heard(mix);
    EXPECT_NEAR(d.Seconds(), seconds, 0.01);

    const double k = 1 - c.musicShare / 100.0;  // the voice's share while it speaks
    const double gains[2] = {Factor(c.leftDb), Factor(c.rightDb)};
    for (int v = 0; v < c.repeats; ++v) {
      // Past the half-second crossfades, the voice and the music are mixed at their weights.
      const double from = c.start + v * (kVoiceSeconds + c.interval) + 0.7;
      const double to = from + kVoiceSeconds - 1.4;
      for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE("voice " + std::to_string(v) + ", channel " + std::to_string(ch));
        const double voiceUnder = k * Factor(c.voiceDb) * gains[ch] * voiceLevel;
        const double musicUnder = (1 - k) * Factor(c.musicDb) * gains[ch] * musicLevel;
        EXPECT_NEAR(Level(d, ch, kVoiceHz, from, to), voiceUnder, 0.03 * voiceLevel);
        EXPECT_NEAR(Level(d, ch, kMusicHz, from, to), musicUnder, 0.03 * musicLevel);
      }
      // Between two voices the music plays as it is, and no voice.
      if (v + 1 < c.repeats && c.interval >= 2) {
        const double after = c.start + v * (kVoiceSeconds + c.interval) + kVoiceSeconds;
        EXPECT_NEAR(Level(d, 0, kMusicHz, after + 0.2, after + c.interval - 0.2), musicLevel, 0.02 * musicLevel);
        EXPECT_LT(Level(d, 0, kVoiceHz, after + 0.2, after + c.interval - 0.2), voiceLevel / 100);
      }
    }
    // After the fade-in's first second, the music before the first voice takes the channel gains.
    if (c.start >= 2) {
      for (int ch = 0; ch < 2; ++ch) {
        EXPECT_NEAR(Level(d, ch, kMusicHz, 1.1, c.start - 0.1), gains[ch] * musicLevel, 0.02 * musicLevel) << ch;
      }
    }
  }
}

}  // namespace
