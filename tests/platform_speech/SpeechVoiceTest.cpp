#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Path.h"
#include "platform/speech/SpeechVoice.h"
#include "tests/platform/FreshProcess.h"
#include "tests/platform/ThreadsAtExit.h"
#include "tests/support/WaitUntil.h"

namespace {

const bool kDummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();

std::uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Wave {
  std::vector<unsigned char> bytes;
  std::uint32_t dataBytes = 0;
  int peak = 0;  // of 16-bit samples, or of 8-bit samples scaled to 16 bits
};

Wave ReadWave(const std::string& path) {
  Wave w;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    unsigned char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) w.bytes.insert(w.bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  if (w.bytes.size() < 44) return w;
  w.dataBytes = Le32(w.bytes, 40);
  const bool eight = Le16(w.bytes, 34) == 8;
  for (size_t i = 44; i + (eight ? 0 : 1) < w.bytes.size(); i += eight ? 1 : 2) {
    const int s = eight ? (w.bytes[i] - 128) * 256 : static_cast<std::int16_t>(Le16(w.bytes, i));
    w.peak = std::max(w.peak, std::abs(s));
  }
  return w;
}

class SpeechVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    voice_ = SpeechVoice::Create();
    ASSERT_NE(nullptr, voice_);
  }
  // Speaks into a WAV file of the given format the way the program writes its clips.
  Wave SpeakToFile(const char* text, DWORD flags, int formatId, const std::string& name) {
    WAVEFORMATEX f{};
    EXPECT_TRUE(SpeechFormatFromId(formatId, &f));
    EXPECT_EQ(S_OK, voice_->SetOutputFormat(f));
    const std::string path = ::testing::TempDir() + "/" + name + ".wav";
    EXPECT_EQ(S_OK, voice_->SetOutputWaveFile(path.c_str()));
    EXPECT_EQ(S_OK, voice_->Speak(text, flags | SPF_ASYNC));
    EXPECT_EQ(S_OK, voice_->WaitUntilDone(INFINITE));
    EXPECT_EQ(S_OK, voice_->CloseOutputWaveFile());
    return ReadWave(path);
  }
  std::unique_ptr<SpeechVoice> voice_;
};

TEST_F(SpeechVoiceTest, ListsMandarinFirstThenEnglish) {
  const std::vector<SpeechVoiceInfo> voices = SpeechListVoices();
  ASSERT_EQ(2u, voices.size());
  EXPECT_EQ("cmn", voices[0].id);
  EXPECT_EQ("en", voices[1].id);
  EXPECT_EQ("cmn", voice_->GetVoice());
  EXPECT_EQ(S_OK, voice_->SetVoice("en"));
  EXPECT_EQ(E_INVALIDARG, voice_->SetVoice("no-such-voice"));
  EXPECT_EQ("en", voice_->GetVoice());
}

TEST_F(SpeechVoiceTest, ChineseTextWithDigitsGoesIntoAWaveFileOfTheAskedFormat) {
  struct Case {
    int id;
    WORD channels;
    DWORD rate;
    WORD bits;
  };
  const Case cases[] = {{SPSF_22kHz16BitMono, 1, 22050, 16},
                        {SPSF_44kHz16BitStereo, 2, 44100, 16},
                        {SPSF_8kHz16BitMono, 1, 8000, 16},
                        {5, 2, 8000, 8}};
  const char* text = "<pitch absmiddle='0'>欢迎光临 <emph>2024</emph> 年</pitch>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Wave w = SpeakToFile(text, SPF_IS_XML, c.id, "welcome" + std::to_string(c.id));
    ASSERT_GE(w.bytes.size(), 44u);
    EXPECT_EQ(0, std::string(w.bytes.begin(), w.bytes.begin() + 4).compare("RIFF"));
    EXPECT_EQ(0, std::string(w.bytes.begin() + 8, w.bytes.begin() + 16).compare("WAVEfmt "));
    EXPECT_EQ(w.bytes.size() - 8, Le32(w.bytes, 4));
    EXPECT_EQ(WAVE_FORMAT_PCM, Le16(w.bytes, 20));
    EXPECT_EQ(c.channels, Le16(w.bytes, 22));
    EXPECT_EQ(c.rate, Le32(w.bytes, 24));
    EXPECT_EQ(c.rate * c.channels * c.bits / 8, Le32(w.bytes, 28));
    EXPECT_EQ(c.bits, Le16(w.bytes, 34));
    EXPECT_EQ(w.bytes.size() - 44, w.dataBytes + w.dataBytes % 2);
    const double seconds = static_cast<double>(w.dataBytes) / (c.rate * c.channels * c.bits / 8);
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 10.0);
    EXPECT_GT(w.peak, 3000) << "speech, not silence";
  }
}

TEST_F(SpeechVoiceTest, DigitsRateAndVolumeShapeTheSound) {
  const Wave withDigits = SpeakToFile("欢迎光临 2024 年", SPF_DEFAULT, SPSF_16kHz16BitMono, "digits");
  const Wave without = SpeakToFile("欢迎光临 年", SPF_DEFAULT, SPSF_16kHz16BitMono, "nodigits");
  EXPECT_GT(withDigits.dataBytes, without.dataBytes + 16000u) << "the number is spoken";

  ASSERT_EQ(S_OK, voice_->SetRate(10));
  const Wave fast = SpeakToFile("欢迎光临 2024 年", SPF_DEFAULT, SPSF_16kHz16BitMono, "fast");
  ASSERT_EQ(S_OK, voice_->SetRate(0));
  EXPECT_LT(fast.dataBytes * 3 / 2, withDigits.dataBytes);

  ASSERT_EQ(S_OK, voice_->SetVolume(20));
  const Wave quiet = SpeakToFile("欢迎光临 2024 年", SPF_DEFAULT, SPSF_16kHz16BitMono, "quiet");
  EXPECT_LT(quiet.peak * 2, withDigits.peak);

  EXPECT_EQ(E_INVALIDARG, voice_->SetRate(11));
  EXPECT_EQ(E_INVALIDARG, voice_->SetRate(-11));
  EXPECT_EQ(E_INVALIDARG, voice_->SetVolume(101));
  EXPECT_EQ(20, voice_->GetVolume());
  EXPECT_EQ(0, voice_->GetRate());
}

TEST_F(SpeechVoiceTest, MarkupInTheUsersTextIsSpokenAsText) {
  // The signs are read out, so the text lasts longer than without them.
  const Wave plain = SpeakToFile("1 2", SPF_IS_XML, SPSF_16kHz16BitMono, "plain");
  const Wave signs = SpeakToFile("1 <b> 2", SPF_IS_XML, SPSF_16kHz16BitMono, "signs");
  const Wave audioTag =
      SpeakToFile("1 <audio src='/etc/hostname'/> 2", SPF_IS_XML, SPSF_16kHz16BitMono, "tag");
  EXPECT_GT(signs.dataBytes, plain.dataBytes + 3200u);
  EXPECT_GT(audioTag.dataBytes, signs.dataBytes);
}

TEST_F(SpeechVoiceTest, PlaysThroughTheSoundOutputPausesAndStops) {
  const char* longText = "欢迎光临 2024 年 欢迎光临 2025 年 欢迎光临 2026 年 欢迎光临 2027 年";
  // "1 2" lasts 0.7 s: played through the device it takes about that long.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(S_OK, voice_->Speak("1 2", SPF_ASYNC));
  EXPECT_EQ(S_OK, voice_->WaitUntilDone(testwait::kLimit / std::chrono::milliseconds(1)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));

  ASSERT_EQ(S_OK, voice_->Speak(longText, SPF_ASYNC | SPF_IS_XML));
  ASSERT_EQ(S_OK, voice_->Pause());
  EXPECT_EQ(S_FALSE, voice_->WaitUntilDone(300)) << "paused speech does not end";
  SPVOICESTATUS status{};
  ASSERT_EQ(S_OK, voice_->GetStatus(&status));
  EXPECT_EQ(SPRS_IS_SPEAKING, status.dwRunningState);

  // Stop: purge with nothing to say ends the text at once, and the pause with it; the voice is
  // still paused, so nothing but the purge can end the text.
  ASSERT_EQ(S_OK, voice_->Speak(longText, SPF_ASYNC));
  ASSERT_EQ(S_OK, voice_->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK));
  EXPECT_EQ(S_OK, voice_->WaitUntilDone(testwait::kLimit / std::chrono::milliseconds(1)));
  ASSERT_EQ(S_OK, voice_->GetStatus(&status));
  EXPECT_EQ(SPRS_DONE, status.dwRunningState);
  EXPECT_EQ(S_OK, voice_->Speak("1", SPF_DEFAULT)) << "a synchronous speak after a stop is heard and ends";
}

// A clip spoken into a folder named in GBK bytes (no UTF-8), named in program text, lands there.
TEST_F(SpeechVoiceTest, SpeaksIntoAFolderNamedInBytesThatAreNoUtf8) {
  std::string pattern = ::testing::TempDir() + "/orvspeech-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern.data()));
  const std::string gbk = pattern + "/\xB9\xE3\xB8\xE6";
  ASSERT_TRUE(std::filesystem::create_directory(gbk));
  ASSERT_EQ(S_OK, voice_->SetOutputWaveFile((NativeToPath(gbk) + "/clip.wav").c_str()));
  ASSERT_EQ(S_OK, voice_->Speak("1", SPF_ASYNC));
  ASSERT_EQ(S_OK, voice_->WaitUntilDone(INFINITE));
  ASSERT_EQ(S_OK, voice_->CloseOutputWaveFile());
  EXPECT_GT(ReadWave(gbk + "/clip.wav").dataBytes, 0u);
  std::filesystem::remove_all(pattern);
}

TEST_F(SpeechVoiceTest, UnwritableFileAndBadCallsFail) {
  EXPECT_EQ(E_FAIL, voice_->SetOutputWaveFile("/nonexistent-folder/x.wav"));
  EXPECT_EQ(E_INVALIDARG, voice_->Speak(nullptr, SPF_ASYNC));
  EXPECT_EQ(E_INVALIDARG, voice_->Speak("x", SPF_IS_FILENAME));
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = 12345;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 2;
  EXPECT_EQ(E_INVALIDARG, voice_->SetOutputFormat(f));
}

// Something was spoken aloud: neither the synthesiser's threads nor the sound's outlive the program.
TEST(SpeechAtExit, NoThreadOfTheSynthesiserOutlivesTheProgram) {
  InAFreshProcess([] {
    ExpectThreadsEndedAtExit();
    std::unique_ptr<SpeechVoice> voice = SpeechVoice::Create();
    ASSERT_NE(nullptr, voice);
    EXPECT_EQ(S_OK, voice->Speak("1", SPF_DEFAULT));
  });
}

}  // namespace
