// Playback through the real wave output: SDL's disk driver writes what the device plays to a
// file, so the test hears what a user would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "production/model/AdVoiceComposition.h"
#include "production/model/StreamBlockPlayer.h"
#include "program/Globals.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// Crossings of zero per second over [from, to) of mono samples, the underflow's silence left out.
double Frequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, int rate) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
  return crossings / 2.0 * rate / static_cast<double>(to - from);
}

TEST(StreamPlayer, PlaysTheCompositionInTheTracksFormat) {
  ScratchFolder dir;
  const std::string played = dir.File("played.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  ResetCatalogueState(dir.Path());
  std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "http://127.0.0.1:1/mp3web/mp3key/");

  // A second of 440 Hz at 22050 Hz mono; its blocks 10..20 are a key word recorded at 1320 Hz,
  // 16000 Hz stereo.
  const TestMp3 voice = EncodeTone(440, 1.0, 22050, 1);
  const TestMp3 clip = EncodeTone(1320, 0.5, 16000, 2);
  WriteFile(dir.File("t.tpl"), TemplateFileBytes(VoiceTemplate(voice.blocks, voice.data, {Slot(10, 20, 2, 51, 2, 4, "KW")})));
  WriteFile(dir.File("k.mp3key"), ClipFileBytes(clip.blocks, clip.data, nullptr));
  SetKeyPhraseRecords({Record(11, 2, 51, "KW", "k.mp3key", 0, clip.blocks.Count() - 1, 1)});
  FakePort port;
  AdVoiceComposition composition(&port);
  ASSERT_EQ(composition.LoadAdVoiceTemplate(AddCatalogueRecord("t.tpl", "abKWcd")),
            AdVoiceComposition::LoadResult::kLoaded);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  ASSERT_EQ(composition.Play(), 0);
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  ASSERT_EQ(port.playbackEnds, 1);

  const std::string raw = ReadFile(played);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    std::int16_t v;
    std::memcpy(&v, raw.data() + i, 2);
    if (v != 0) samples.push_back(v);
  }
  // 10 + (n - 20) template blocks of 576 samples, and the clip's blocks 0 .. n - 2 of 576
  // samples at 16000 Hz, played at 22050 Hz.
  const double head = 10 * 576.0;
  const double word = (clip.blocks.Count() - 1) * 576.0 * 22050 / 16000;
  const double tail = (voice.blocks.Count() - 20) * 576.0;
  // Left out with the silence of the device running dry are the zeros each recording starts with
  // (the encoder's delay): up to a few blocks.
  EXPECT_LE(static_cast<double>(samples.size()), head + word + tail + 576);
  EXPECT_GE(static_cast<double>(samples.size()), head + word + tail - 5 * 576);
  const auto at = [](double s) { return static_cast<std::size_t>(s); };
  EXPECT_NEAR(Frequency(samples, at(head * 0.3), at(head * 0.9), 22050), 440, 44);
  EXPECT_NEAR(Frequency(samples, at(head + word * 0.2), at(head + word * 0.8), 22050), 1320, 132);
  EXPECT_NEAR(Frequency(samples, at(head + word + tail * 0.2), at(head + word + tail * 0.8), 22050), 440, 44);
}

}  // namespace
