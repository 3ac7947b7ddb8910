#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/SpeechSynth.h"

namespace {

TEST(SpeechSynth, FormatIdsOfTheOutputRates) {
  const struct {
    int rate, channels, id;
  } cases[] = {{32000, 1, 30}, {44100, 2, 35}, {22050, 1, 22}, {8000, 2, 7},
               {48000, 1, 38}, {11025, 0, 11}, {44000, 2, -1}, {0, 1, -1}};
  for (const auto& c : cases) EXPECT_EQ(c.id, CSpeechSynth::SpeechFormatId(c.rate, c.channels)) << c.rate;
}

TEST(SpeechSynth, WithoutAVoiceEveryOperationIsRefused) {
  CSpeechSynth speech;
  EXPECT_FALSE(speech.HasVoice());
  EXPECT_EQ(E_FAIL, speech.SpeakText("1"));
  EXPECT_EQ(-3, speech.SpeakToWaveFile("/tmp/x.wav", "1"));
  EXPECT_EQ(-1, speech.GetSpeechOutputFormat());
  EXPECT_FALSE(speech.SetSpeechOutputFormat(22050, 1));
  speech.SetSpeechVolume(50);
  speech.SetSpeechRate(3);
  speech.SelectVoiceKind(1);
  speech.ReleaseSpeech();
}

class SpeechSynthVoice : public ::testing::Test {
 protected:
  void SetUp() override {
    EXPECT_EQ(1, speech.InitSpeech());
    if (!speech.HasVoice()) GTEST_SKIP() << "no speech voice installed";
  }
  void TearDown() override { speech.ReleaseSpeech(); }
  CSpeechSynth speech;
};

TEST_F(SpeechSynthVoice, VolumeWrapsAndRateIsClamped) {
  const struct {
    int volume;
    USHORT expected;
  } volumes[] = {{50, 50}, {150, 49}, {101, 0}};
  for (const auto& v : volumes) {
    speech.SetSpeechVolume(v.volume);
    EXPECT_EQ(v.expected, speech.Voice()->GetVolume()) << v.volume;
  }
  const struct {
    int rate;
    LONG expected;
  } rates[] = {{15, 10}, {-12, -10}, {3, 3}};
  for (const auto& r : rates) {
    speech.SetSpeechRate(r.rate);
    EXPECT_EQ(r.expected, speech.Voice()->GetRate()) << r.rate;
  }
}

TEST_F(SpeechSynthVoice, OutputFormatFollowsTheSettings) {
  EXPECT_TRUE(speech.SetSpeechOutputFormat(22050, 1));
  EXPECT_EQ(22, speech.GetSpeechOutputFormat());
  EXPECT_FALSE(speech.SetSpeechOutputFormat(44000, 2));
  EXPECT_EQ(22, speech.GetSpeechOutputFormat()) << "a refused format leaves the output as it was";
}

TEST_F(SpeechSynthVoice, VoiceKindsChooseByGenderAndLanguage) {
  const struct {
    int kind;
    int gender;    // 0: any
    int language;  // a language id the voice speaks
  } kinds[] = {{0, 1, 0x804}, {1, 2, 0x804}, {2, 0, 0x404}};
  std::string chosen[3];
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    speech.SelectVoiceKind(k.kind);
    chosen[k.kind] = speech.Voice()->GetVoice();
    SpeechVoiceTraits traits;
    ASSERT_TRUE(SpeechVoiceProperties(chosen[k.kind], &traits)) << chosen[k.kind];
    if (k.gender != 0) {
      EXPECT_EQ(k.gender, traits.gender);
    }
    EXPECT_NE(traits.languages.end(), std::find(traits.languages.begin(), traits.languages.end(), k.language));
  }
  EXPECT_NE(chosen[0], chosen[1]);
  speech.SelectVoiceKind(1);
  speech.SelectVoiceKind(7);
  EXPECT_EQ(chosen[1], speech.Voice()->GetVoice()) << "another kind keeps the voice found last";

  // The two genders sound different.
  ASSERT_TRUE(speech.SetSpeechOutputFormat(16000, 1));
  char dir[] = "/tmp/orv-speech-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string wav[2];
  for (int kind = 0; kind < 2; ++kind) {
    speech.SelectVoiceKind(kind);
    const std::string path = std::string(dir) + "/kind" + std::to_string(kind) + ".wav";
    ASSERT_EQ(0, speech.SpeakToWaveFile(path.c_str(), "12"));
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) wav[kind].append(buf, n);
      std::fclose(f);
    }
    std::remove(path.c_str());
    EXPECT_GT(wav[kind].size(), 44u + 3200u);
  }
  rmdir(dir);
  EXPECT_NE(wav[0], wav[1]);
}

TEST_F(SpeechSynthVoice, SpeaksIntoAWaveFileOfTheOutputFormat) {
  ASSERT_TRUE(speech.SetSpeechOutputFormat(16000, 1));
  char dir[] = "/tmp/orv-speech-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string path = std::string(dir) + "/speech.wav";
  EXPECT_EQ(0, speech.SpeakToWaveFile(path.c_str(),
                                      ("<pitch absmiddle='0'>" + std::string("12") + "</pitch>").c_str()));
  std::string wav;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) wav.append(buf, n);
    std::fclose(f);
  }
  ASSERT_GT(wav.size(), 44u + 3200u) << "less than a tenth of a second of speech";
  EXPECT_EQ("RIFF", wav.substr(0, 4));
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::memcpy(&channels, &wav[22], 2);
  std::memcpy(&rate, &wav[24], 4);
  EXPECT_EQ(16000u, rate);
  EXPECT_EQ(1, channels);
  EXPECT_EQ(-1, speech.SpeakToWaveFile((std::string(dir) + "/no/such/folder.wav").c_str(), "1"));
  EXPECT_EQ(SPSF_16kHz16BitMono, speech.GetSpeechOutputFormat()) << "the voice is back on its sound output";
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
