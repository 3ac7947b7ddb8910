#include <gtest/gtest.h>

#include "MixTestTracks.h"
#include "audio/MixAssembly.h"

namespace {

constexpr long kRate = 44100;
constexpr long kS = kRate * 4;  // one second of 44100 Hz stereo in bytes

// Music 1000 / 2000, voice 8000 / -8000; music gain 0.5, voice gain 2, k 0.8, right gain 0.5.
MixLayout Layout(int repeats) {
  MixLayout layout;
  layout.rate = kRate;
  layout.channels = 2;
  layout.startSec = 6;
  layout.intervalSec = 10;
  layout.tailSec = 10;
  layout.repeats = repeats;
  layout.gains = MixGains{0.8, 0.5, 2.0, 1.0, 0.5};
  return layout;
}

struct Probe {
  double second;  // position in seconds of the output
  std::int16_t left, right;
};

void ExpectProbes(const std::vector<std::uint8_t>& mix, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    const long frame = static_cast<long>(p.second * kRate);
    EXPECT_EQ(p.left, SampleAt(mix, frame, 2, 0)) << "left at " << p.second << " s";
    EXPECT_EQ(p.right, SampleAt(mix, frame, 2, 1)) << "right at " << p.second << " s";
  }
}

// Values of the layout above: music alone (copied), faded music at full hold, the crossfade's
// first frame, the voice's middle, the crossfade out's first frame.
constexpr std::int16_t kMiddleL = 12860, kMiddleR = -6260;

TEST(MixAssembly, StartFadeInCrossfadesRepeatsIntervalAndTail) {
  auto music = ConstantTrack(60 * kRate, 2, 1000, 2000);
  const auto voice = ConstantTrack(3 * kRate, 2, 8000, -8000);
  const size_t j = AssembleMix(music, voice, Layout(3));
  // 6 s, three voices of 3 s with 10 s between, then a 10 s tail.
  EXPECT_EQ(static_cast<size_t>(45 * kS), j);
  ExpectProbes(music, {
                          {0, 0, 0},            // fade-in starts from silence
                          {0.5, 500, 500},      // half way up the first second
                          {1.5, 1000, 1000},    // held, with the left and right gains
                          {6, 500, 500},        // crossfade in: music alone, music gain
                          {6.25, 8250, -3750},  // half music, half voice
                          {6.5, kMiddleL, kMiddleR},
                          {8.49, kMiddleL, kMiddleR},
                          {8.5, 16000, -8000},  // crossfade out begins with the voice alone
                          {9, 1000, 2000},      // music between voices: no gain at all
                          {18.99, 1000, 2000},
                          {19, 500, 500},
                          {20, kMiddleL, kMiddleR},
                          {22, 1000, 2000},
                          {32, 500, 500},
                          {33, kMiddleL, kMiddleR},
                          {35, 1000, 1000},  // tail: held for 5 s ...
                          {39.99, 1000, 1000},
                          {42.5, 500, 500},  // ... then fading out
                      });
  // The fade-out reaches silence at the end of the tail.
  EXPECT_EQ(0, SampleAt(music, 45 * kRate - 1, 2, 0));
}

TEST(MixAssembly, RepeatsUntilTheMusicEnds) {
  struct Case {
    long musicSec;
    size_t expectedBytes;
    bool fadesOut;  // only when the stop comes because the next interval does not fit
  };
  const Case cases[] = {{60, 60 * kS, false}, {56, 56 * kS, true}};
  for (const Case& c : cases) {
    auto music = ConstantTrack(c.musicSec * kRate, 2, 1000, 2000);
    const auto voice = ConstantTrack(3 * kRate, 2, 8000, -8000);
    EXPECT_EQ(c.expectedBytes, AssembleMix(music, voice, Layout(0))) << c.musicSec;
    // Four voices: at 6, 19, 32 and 45 s.
    ExpectProbes(music, {{46, kMiddleL, kMiddleR}});
    const long last = c.musicSec * kRate - 1;
    EXPECT_EQ(c.fadesOut ? 0 : 1000, SampleAt(music, last, 2, 0)) << c.musicSec;
  }
}

TEST(MixAssembly, StartBeyondTheMusicPlacesTheFirstVoiceAtZero) {
  auto music = ConstantTrack(5 * kRate, 2, 1000, 2000);
  const auto voice = ConstantTrack(3 * kRate, 2, 8000, -8000);
  EXPECT_EQ(static_cast<size_t>(5 * kS), AssembleMix(music, voice, Layout(3)));
  ExpectProbes(music, {{0, 500, 500}, {1, kMiddleL, kMiddleR}});
  // The rest (2 s) fades out over its whole length.
  ExpectProbes(music, {{3, 1000, 1000}, {4, 500, 500}});
}

TEST(MixAssembly, VoiceThatDoesNotFitLeavesTheMusicUnchanged) {
  auto music = ConstantTrack(8 * kRate, 2, 1000, 2000);
  const auto voice = ConstantTrack(3 * kRate, 2, 8000, -8000);
  EXPECT_EQ(static_cast<size_t>(8 * kS), AssembleMix(music, voice, Layout(3)));
  ExpectProbes(music, {{5.99, 1000, 1000}, {6, 1000, 2000}, {7.99, 1000, 2000}});
}

TEST(MixAssembly, VoiceShorterThanOneSecondCrossfadesOverItsHalves) {
  auto music = ConstantTrack(60 * kRate, 2, 1000, 2000);
  const long voiceFrames = 4 * kRate / 10;  // 0.4 s
  const auto voice = ConstantTrack(voiceFrames, 2, 8000, -8000);
  const size_t j = AssembleMix(music, voice, Layout(3));
  EXPECT_EQ(static_cast<size_t>(6 * kS + 3 * voiceFrames * 4 + 30 * kS), j);
  // Up to the voice alone at 0.2 s, then back to the music by 0.4 s.
  ExpectProbes(music, {{6, 500, 500}, {6.2, 16000, -8000}, {6.4, 1000, 2000}});
}

TEST(MixAssembly, MonoAtAnOddRateKeepsSamplesAligned) {
  // Half a second of 11025 Hz mono is an odd number of bytes; every piece must still begin on
  // a sample, or the voice and the music between voices would turn to noise.
  MixLayout layout = Layout(2);
  layout.rate = 11025;
  layout.channels = 1;
  layout.startSec = 1;
  layout.intervalSec = 2;
  layout.tailSec = 3;
  auto music = ConstantTrack(20 * 11025, 1, 1000, 0);
  const auto voice = ConstantTrack(2 * 11025, 1, 8000, 0);
  const size_t j = AssembleMix(music, voice, layout);
  EXPECT_EQ(static_cast<size_t>((1 + 2 + 2 + 2 + 3) * 11025 * 2), j);
  for (double s : {1.6, 2.0, 2.4})
    EXPECT_EQ(kMiddleL, SampleAt(music, static_cast<long>(s * 11025), 1, 0)) << s;
  for (double s : {3.1, 4.0, 4.9}) EXPECT_EQ(1000, SampleAt(music, static_cast<long>(s * 11025), 1, 0)) << s;
}

TEST(MixAssembly, NoVoiceOrNoMusicGivesTheMusicAsItIs) {
  auto music = ConstantTrack(10 * kRate, 2, 1000, 2000);
  EXPECT_EQ(music.size(), AssembleMix(music, {}, Layout(3)));
  EXPECT_EQ(1000, SampleAt(music, 0, 2, 0));
  std::vector<std::uint8_t> none;
  const auto voice = ConstantTrack(kRate, 2, 8000, -8000);
  EXPECT_EQ(0u, AssembleMix(none, voice, Layout(3)));
}

}  // namespace

// How many voices the mix holds, around the least music that holds the first one: its start time,
// its length and one frame more.
TEST(MixAssembly, CountsTheVoicesPlacedFromTheLeastMusicThatHoldsTheFirst) {
  const auto voice = ConstantTrack(3 * kRate, 2, 8000, -8000);
  const size_t least = MusicBytesForFirstVoice(voice.size(), Layout(3));
  EXPECT_EQ(least, static_cast<size_t>(9 * kS + 4));
  const struct {
    long musicFrames;
    int placed;
  } cases[] = {
      {8 * kRate, 0},
      {9 * kRate, 0},                 // the voice would end where the music does
      {9 * kRate + 1, 1},             // the least music
      {60 * kRate, 3},
      {5 * kRate, 1},                 // a start beyond the music places the first voice at 0
      {2 * kRate, 0},                 // ... when it fits there
  };
  for (const auto& c : cases) {
    auto music = ConstantTrack(c.musicFrames, 2, 1000, 2000);
    int placed = -1;
    AssembleMix(music, voice, Layout(3), &placed);
    EXPECT_EQ(placed, c.placed) << c.musicFrames << " frames of music";
  }
  auto music = ConstantTrack(10 * kRate, 2, 1000, 2000);
  int placed = -1;
  AssembleMix(music, {}, Layout(3), &placed);
  EXPECT_EQ(placed, 0) << "no voice";
}

// The music said to hold the first voice is the music the placing takes, to the frame: from the
// least that reaches past the start time and the voice on (the voice at the start time), and, ending
// at or before the start time, from a frame longer than the voice to the start time (the voice at 0).
TEST(MixAssembly, TheMusicThatHoldsTheFirstVoiceIsWhatThePlacingTakes) {
  const struct {
    const char* name;
    long voiceFrames;
    long atStart, atZeroLeast, atZeroMost;  // frames of music
  } cases[] = {
      {"a voice shorter than the start", 3 * kRate, 9 * kRate + 1, 3 * kRate + 1, 6 * kRate},
      {"a voice a frame shorter than the start", 6 * kRate - 1, 12 * kRate, 6 * kRate, 6 * kRate},
      {"a voice as long as the start", 6 * kRate, 12 * kRate + 1, 6 * kRate + 1, 6 * kRate},
      {"a voice longer than the start", 7 * kRate, 13 * kRate + 1, 7 * kRate + 1, 6 * kRate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto voice = ConstantTrack(c.voiceFrames, 2, 8000, -8000);
    const FirstVoiceNeed need = MusicForFirstVoice(voice.size(), Layout(1));
    EXPECT_EQ(need.atStart, static_cast<std::size_t>(c.atStart * 4));
    EXPECT_EQ(need.atZeroLeast, static_cast<std::size_t>(c.atZeroLeast * 4));
    EXPECT_EQ(need.atZeroMost, static_cast<std::size_t>(c.atZeroMost * 4));
    for (const long frames :
         {c.atStart - 1, c.atStart, c.atZeroLeast - 1, c.atZeroLeast, c.atZeroMost, c.atZeroMost + 1}) {
      auto music = ConstantTrack(frames, 2, 1000, 2000);
      int placed = -1;
      AssembleMix(music, voice, Layout(1), &placed);
      const bool holds = frames >= c.atStart || (frames >= c.atZeroLeast && frames <= c.atZeroMost);
      EXPECT_EQ(placed, holds ? 1 : 0) << frames << " frames of music";
    }
  }
}

// A start at or past the music's length as its page shows it lays the first voice at 0, with no
// fade-in, even where the music runs on past the start; short of it, the voice waits for the start.
TEST(MixAssembly, AStartAtOrPastTheLengthShownLaysTheVoiceAtZero) {
  const struct {
    int shown;  // -1: no length shown
    int placed;
    double voiceAt;  // where the voice's middle is heard; 0: nowhere
  } cases[] = {{5, 1, 1.5}, {6, 1, 1.5}, {7, 0, 0}, {-1, 0, 0}};
  const auto voice = ConstantTrack(3 * kRate, 2, 8000, -8000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto music = ConstantTrack(65 * kRate / 10, 2, 1000, 2000);
    MixLayout layout = Layout(1);
    layout.musicSeconds = c.shown;
    int placed = -1;
    AssembleMix(music, voice, layout, &placed);
    EXPECT_EQ(placed, c.placed);
    EXPECT_EQ(FirstVoiceAtZero(music.size(), layout), c.placed == 1);
    if (c.voiceAt > 0) ExpectProbes(music, {{0, 500, 500}, {c.voiceAt, kMiddleL, kMiddleR}});
  }
}
