#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MixTestTracks.h"
#include "audio/MixBuilder.h"
#include "audio/PcmEnvelope.h"
#include "pcmconvert/vemopcmchange.h"

namespace {

// A loaded waveform track: its PCM with block tables, the whole track selected.
struct Track {
  Track(std::vector<std::uint8_t> bytes, int rate, int channels, int samplesPerBlock)
      : pcm(std::move(bytes)), env(BuildPcmEnvelope(pcm, samplesPerBlock, channels)) {
    sel.pcm = pcm;
    sel.pcmOffsets = env.pcmOffsets;
    sel.blocks = env.blocks;
    sel.selStart = 0;
    sel.selEnd = env.blocks - 1;
    sel.format = {rate, channels};
    sel.samplesPerBlock = samplesPerBlock;
  }
  std::vector<std::uint8_t> pcm;
  PcmEnvelope env;
  TrackSelection sel;
};

MixLayout UnitGains() {
  MixLayout layout;
  layout.startSec = 1;
  layout.intervalSec = 1;
  layout.tailSec = 1;
  layout.repeats = 1;
  layout.gains = MixGains{0.8, 1, 1, 1, 1};
  return layout;
}

TEST(MixBuilder, VoiceAdjustChunkIsFiftyMillisecondsAtMost8192Bytes) {
  const struct {
    int rate, channels, bytes;
  } cases[] = {{22050, 2, 4408}, {11025, 1, 1102}, {44100, 2, 8192}, {48000, 1, 4800}, {10, 2, 4}};
  for (const auto& c : cases) EXPECT_EQ(c.bytes, VoiceAdjustChunkBytes(c.rate, c.channels)) << c.rate;
}

TEST(MixBuilder, AdjustVoicePassesEveryByteOnceAndInitialisesOnlyOnAFormatChange) {
  for (int libraryRate : {22050, 44100}) {
    auto voice = ConstantTrack(2500, 2, 100, -100);  // 10000 bytes
    std::vector<int> chunks;
    int inits = 0;
    VoiceAdjustHooks hooks;
    hooks.sampleRate = [&] { return libraryRate; };
    hooks.channels = [] { return 2; };
    hooks.init = [&](int rate, int channels) {
      ++inits;
      EXPECT_EQ(22050, rate);
      EXPECT_EQ(2, channels);
    };
    hooks.change = [&](std::uint8_t* pcm, int bytes) {
      chunks.push_back(bytes);
      auto* s = reinterpret_cast<std::int16_t*>(pcm);
      for (int i = 0; i < bytes / 2; ++i) s[i] = static_cast<std::int16_t>(s[i] * 2);
    };
    AdjustVoice(voice, PcmFormat{22050, 2}, hooks);
    EXPECT_EQ(libraryRate == 22050 ? 0 : 1, inits);
    EXPECT_EQ((std::vector<int>{4408, 4408, 1184}), chunks);
    for (long f = 0; f < 2500; ++f) ASSERT_EQ(200, SampleAt(voice, f, 2, 0));
  }
}

TEST(MixBuilder, ConvertedMusicCoversTheWholeSelectionAndReports) {
  Track music(ConstantTrack(22050 * 4, 1, 3000, 0), 22050, 1, 576);
  Cvemopcmchange converter;
  std::vector<std::string> texts;
  std::vector<bool> busy;
  MixBuildReport report{[&](const std::string& t) { texts.push_back(t); },
                        [&](bool b) { busy.push_back(b); }};
  const MixBuildResult r =
      BuildMix(music.sel, nullptr, OutputFormat{44100, 2, 0}, UnitGains(), converter, nullptr, report);
  ASSERT_TRUE(r.built);
  const long selected = static_cast<long>(music.sel.Selected().size());
  EXPECT_NEAR(static_cast<double>(selected * 4), static_cast<double>(r.pcm.size()), 8.0);
  EXPECT_EQ(44100, r.rate);
  EXPECT_EQ(2, r.channels);
  EXPECT_EQ(3, r.seconds);
  EXPECT_EQ(1152, r.samplesPerBlock);
  EXPECT_NEAR(3000, SampleAt(r.pcm, 44100, 2, 1), 2);
  EXPECT_EQ((std::vector<bool>{true, false}), busy);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ("MP3伴音的转换结束", texts.back());
  EXPECT_EQ("正在进行MP3伴音的转换，请等待  1/" + std::to_string(music.sel.selEnd), texts.front());
}

TEST(MixBuilder, MonoOutputTakesTheChosenChannel) {
  const struct {
    int monoMode;
    int expected;
  } cases[] = {{0, 2000}, {1, 1000}, {2, 3000}};
  for (const auto& c : cases) {
    Track music(ConstantTrack(44100 * 2, 2, 1000, 3000), 44100, 2, 1152);
    Cvemopcmchange converter;
    const MixBuildResult r =
        BuildMix(music.sel, nullptr, OutputFormat{44100, 1, c.monoMode}, UnitGains(), converter, nullptr, {});
    ASSERT_TRUE(r.built);
    EXPECT_EQ(music.sel.Selected().size() / 2, r.pcm.size()) << c.monoMode;
    EXPECT_EQ(c.expected, SampleAt(r.pcm, 22050, 1, 0)) << c.monoMode;
  }
}

TEST(MixBuilder, AdjustedVoiceReachesTheMixAlsoWhenItIsConverted) {
  // The library halves the voice; at 22050 Hz it must be converted to the 44100 Hz output.
  Track music(ConstantTrack(44100 * 20, 2, 1000, 1000), 44100, 2, 1152);
  Track voice(ConstantTrack(22050 * 3, 2, 8000, 8000), 22050, 2, 576);
  VoiceAdjustHooks halve;
  halve.change = [](std::uint8_t* pcm, int bytes) {
    auto* s = reinterpret_cast<std::int16_t*>(pcm);
    for (int i = 0; i < bytes / 2; ++i) s[i] = static_cast<std::int16_t>(s[i] / 2);
  };
  Cvemopcmchange converter;
  const MixBuildResult r =
      BuildMix(music.sel, &voice.sel, OutputFormat{44100, 2, 0}, UnitGains(), converter, &halve, {});
  ASSERT_TRUE(r.built);
  // Middle of the voice: m 1000, u 4000 gives 3400 - 19.53; the unadjusted voice would give 6560.
  EXPECT_NEAR(3380, SampleAt(r.pcm, static_cast<long>(2.5 * 44100), 2, 0), 2);
  // The music itself needed no conversion and keeps its block length.
  EXPECT_EQ(1152, r.samplesPerBlock);
}

TEST(MixBuilder, SelectionsOutsideTheTrackBuildNothing) {
  Track music(ConstantTrack(44100, 2, 1000, 1000), 44100, 2, 1152);
  Cvemopcmchange converter;
  const OutputFormat out{44100, 2, 0};
  TrackSelection bad = music.sel;
  bad.selEnd = static_cast<int>(music.env.pcmOffsets.size());  // past the table
  EXPECT_FALSE(BuildMix(bad, nullptr, out, UnitGains(), converter, nullptr, {}).built);
  bad = music.sel;
  bad.pcm = bad.pcm.first(100);  // offsets beyond the PCM
  EXPECT_FALSE(BuildMix(bad, nullptr, out, UnitGains(), converter, nullptr, {}).built);
  bad = music.sel;
  bad.selEnd = bad.selStart;  // empty
  EXPECT_FALSE(BuildMix(bad, nullptr, out, UnitGains(), converter, nullptr, {}).built);
  bad = music.sel;
  bad.blocks = 0;
  EXPECT_FALSE(BuildMix(bad, nullptr, out, UnitGains(), converter, nullptr, {}).built);
}

TEST(MixBuilder, VoiceWithFewerThanTwoBlocksLeavesTheMusicAlone) {
  Track music(ConstantTrack(44100 * 4, 2, 1000, 1000), 44100, 2, 1152);
  Track voice(ConstantTrack(44100 * 2, 2, 8000, 8000), 44100, 2, 1152);
  voice.sel.blocks = 1;
  Cvemopcmchange converter;
  const MixBuildResult r =
      BuildMix(music.sel, &voice.sel, OutputFormat{44100, 2, 0}, UnitGains(), converter, nullptr, {});
  ASSERT_TRUE(r.built);
  EXPECT_EQ(music.sel.Selected().size(), r.pcm.size());
  EXPECT_EQ(1000, SampleAt(r.pcm, 2 * 44100, 2, 0));
}

TEST(MixBuildGate, BuildDuringARunWaitsForItsEnd) {
  MixBuildGate gate;
  EXPECT_TRUE(gate.Request(false));
  EXPECT_FALSE(gate.RunEnded());
  EXPECT_FALSE(gate.Request(true));
  EXPECT_FALSE(gate.Request(true));
  EXPECT_TRUE(gate.Pending());
  EXPECT_TRUE(gate.RunEnded());
  EXPECT_FALSE(gate.RunEnded());
}

}  // namespace
