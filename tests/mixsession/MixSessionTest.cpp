// The mix session's rules without a window: which events build the mix, wait for a run, only
// adjust the voice or do nothing, for sources that count for the mix or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "audio/PcmEnvelope.h"
#include "mixsession/MixSession.h"
#include "program/Settings.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = 1152;

// A stereo track of a quiet ramp, cut into blocks, whole length selected.
TrackSnapshot Track(double seconds) {
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(seconds * kRate) * 4);
  auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
  for (std::size_t i = 0; i < pcm.size() / 2; ++i) s[i] = static_cast<std::int16_t>(i % 2000);
  PcmEnvelope env = BuildPcmEnvelope(pcm, kBlockFrames, 2);
  TrackSnapshot t;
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

enum class Source { kNone, kShort, kLoaded };

std::optional<TrackSnapshot> SourceOf(Source s) {
  if (s == Source::kNone) return std::nullopt;
  return Track(s == Source::kShort ? 0.02 : 3);
}

struct RuleCase {
  const char* name;
  Source music;
  Source voice;
  MixEvent event;
  bool runClaimed;
  MixDecision decision;
  bool gainsChanged;
};

class MixSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nOutputRate = kRate;
    g_nOutputChannels = 2;
    g_nMonoMode = 0;
  }
};

TEST_F(MixSessionTest, EachEventDecidesByTheSourcesThatCount) {
  const Source N = Source::kNone, S = Source::kShort, L = Source::kLoaded;
  const RuleCase cases[] = {
      {"music chosen, one block of music", S, L, MixEvent::kMusicChosen, false, MixDecision::kNone, false},
      {"music chosen", L, N, MixEvent::kMusicChosen, false, MixDecision::kRebuilt, false},
      {"music chosen while a run is claimed", L, L, MixEvent::kMusicChosen, true, MixDecision::kRebuildWaits, false},
      {"voice chosen, no voice", L, N, MixEvent::kVoiceChosen, false, MixDecision::kNone, false},
      {"voice chosen, no music", N, L, MixEvent::kVoiceChosen, false, MixDecision::kVoiceAdjusted, false},
      {"voice chosen, short music", S, L, MixEvent::kVoiceChosen, false, MixDecision::kVoiceAdjusted, false},
      {"voice chosen over music", L, L, MixEvent::kVoiceChosen, false, MixDecision::kRebuilt, false},
      {"crop ended, no music", N, L, MixEvent::kCropEnded, false, MixDecision::kNone, false},
      {"selection moved", L, L, MixEvent::kSelectionMoved, false, MixDecision::kNone, false},
      {"parameter, music only", L, N, MixEvent::kParameterChanged, false, MixDecision::kNone, true},
      {"parameter, both", L, L, MixEvent::kParameterChanged, false, MixDecision::kRebuilt, true},
      {"parameter while a run is claimed", L, L, MixEvent::kParameterChanged, true, MixDecision::kRebuildWaits, true},
      {"output format, no music", N, L, MixEvent::kOutputFormatChanged, false, MixDecision::kNone, false},
      {"output format", L, N, MixEvent::kOutputFormatChanged, false, MixDecision::kRebuilt, false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    MixSession session;
    session.SetSources(SourceOf(c.music), SourceOf(c.voice));
    const MixOutcome outcome = session.Handle(c.event, c.runClaimed);
    EXPECT_EQ(outcome.decision, c.decision);
    EXPECT_EQ(outcome.gainsChanged, c.gainsChanged);
    EXPECT_EQ(session.BuildWaiting(), c.decision == MixDecision::kRebuildWaits);
    EXPECT_EQ(session.Mix().track.count > 1, c.decision == MixDecision::kRebuilt) << session.Mix().track.count;
  }
}

// The selections the mix was built from are kept; an edit that ends where the last build began
// builds nothing, one that moved a selection builds and keeps the new one.
TEST_F(MixSessionTest, ACropEditBuildsOnlyWhenASelectionMoved) {
  MixSession session;
  TrackSnapshot music = Track(3);
  TrackSnapshot voice = Track(2);
  session.SetSources(music, voice);
  ASSERT_EQ(session.Handle(MixEvent::kMusicChosen).decision, MixDecision::kRebuilt);
  ASSERT_EQ(session.Handle(MixEvent::kVoiceChosen).decision, MixDecision::kRebuilt);
  EXPECT_EQ(session.StoredSelections().musicEnd, music.selEnd);
  EXPECT_EQ(session.StoredSelections().voiceEnd, voice.selEnd);
  EXPECT_EQ(session.Handle(MixEvent::kCropEnded).decision, MixDecision::kNone);

  music.selStart = 40;
  session.SetSources(music, voice);
  EXPECT_EQ(session.Handle(MixEvent::kCropEnded).decision, MixDecision::kRebuilt);
  EXPECT_EQ(session.StoredSelections().musicStart, 40);
  EXPECT_EQ(session.Handle(MixEvent::kCropEnded).decision, MixDecision::kNone);

  // Without a voice only the music's selection is compared.
  voice.selStart = 7;
  session.SetSources(music, std::nullopt);
  EXPECT_EQ(session.Handle(MixEvent::kCropEnded).decision, MixDecision::kNone);
}

// A build asked for while a run reads the mix runs once, when the run ends.
TEST_F(MixSessionTest, ABuildDuringARunWaitsForItsEnd) {
  MixSession session;
  session.SetSources(Track(3), Track(2));
  EXPECT_EQ(session.Handle(MixEvent::kRunStarted).decision, MixDecision::kNone);
  EXPECT_TRUE(session.RunActive());
  EXPECT_EQ(session.Handle(MixEvent::kParameterChanged).decision, MixDecision::kRebuildWaits);
  EXPECT_EQ(session.Mix().track.count, 0) << "the running mix stays";
  const MixOutcome ended = session.Handle(MixEvent::kRunEnded);
  EXPECT_EQ(ended.decision, MixDecision::kRebuilt);
  EXPECT_FALSE(session.RunActive());
  EXPECT_GT(session.Mix().track.count, 1);
  EXPECT_EQ(session.Handle(MixEvent::kRunEnded).decision, MixDecision::kNone) << "one build for the waiting request";
}

// Whether a run may start on the mix: not while a build waits, nor when a parameter the voice is
// laid out by changed since the build; a music alone follows any parameters.
TEST_F(MixSessionTest, TheMixFollowsTheParametersOnlyOnceBuiltWithThem) {
  MixSession session;
  session.SetSources(Track(3), std::nullopt);
  ASSERT_EQ(session.Handle(MixEvent::kMusicChosen).decision, MixDecision::kRebuilt);
  session.Parameters().Set(MixParam::kInterval, 30);
  EXPECT_TRUE(session.MixFollowsParameters()) << "the music alone";

  session.SetSources(Track(3), Track(2));
  ASSERT_EQ(session.Handle(MixEvent::kVoiceChosen).decision, MixDecision::kRebuilt);
  EXPECT_TRUE(session.MixFollowsParameters());
  session.Parameters().Set(MixParam::kRepeats, 1);
  EXPECT_FALSE(session.MixFollowsParameters()) << "a value not built yet";
  ASSERT_EQ(session.Handle(MixEvent::kParameterChanged).decision, MixDecision::kRebuilt);
  EXPECT_TRUE(session.MixFollowsParameters());

  session.Handle(MixEvent::kRunStarted);
  session.Parameters().Set(MixParam::kStart, 2);
  ASSERT_EQ(session.Handle(MixEvent::kParameterChanged).decision, MixDecision::kRebuildWaits);
  EXPECT_FALSE(session.MixFollowsParameters()) << "a build waits";
  ASSERT_EQ(session.Handle(MixEvent::kRunEnded).decision, MixDecision::kRebuilt);
  EXPECT_TRUE(session.MixFollowsParameters());
  MixParameters().StoreSettings();  // the program's mix settings back at their defaults
}

// A run holds the mix it started with: a new build gives the session new buffers and leaves the
// run's alone.
TEST_F(MixSessionTest, ANewBuildLeavesTheMixARunHoldsAsItWas) {
  MixSession session;
  session.SetSources(Track(3), std::nullopt);
  ASSERT_EQ(session.Handle(MixEvent::kMusicChosen).decision, MixDecision::kRebuilt);
  const TrackSnapshot held = session.Mix().track;
  const std::vector<std::uint8_t> before = held.pcm.Get();
  session.SetSources(Track(4), std::nullopt);
  ASSERT_EQ(session.Handle(MixEvent::kMusicChosen).decision, MixDecision::kRebuilt);
  EXPECT_NE(session.Mix().track.pcm.data(), held.pcm.data());
  EXPECT_EQ(held.pcm.Get(), before);
  EXPECT_EQ(session.Mix().track.seconds, 4);
}

// The voice's tables follow its samples at each build and adjustment, its selection whole when
// its block count changed.
TEST_F(MixSessionTest, TheVoiceGetsTablesFromItsSamples) {
  MixSession session;
  TrackSnapshot voice = Track(2);
  const int blocks = voice.count;
  voice.count = 5;  // tables that do not match the samples
  voice.selStart = 1;
  voice.selEnd = 3;
  session.SetSources(std::nullopt, voice);
  const MixOutcome outcome = session.Handle(MixEvent::kVoiceChosen);
  EXPECT_EQ(outcome.decision, MixDecision::kVoiceAdjusted);
  ASSERT_TRUE(outcome.voiceTablesChanged);
  ASSERT_NE(session.Voice(), nullptr);
  EXPECT_EQ(session.Voice()->track.count, blocks);
  EXPECT_EQ(session.Voice()->track.selStart, 0);
  EXPECT_EQ(session.Voice()->track.selEnd, blocks - 1);
  EXPECT_EQ(static_cast<int>(session.Voice()->levelL.size()), blocks);
}

}  // namespace
