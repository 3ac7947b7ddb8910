#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "common/PrivateNotify.h"
#include "production/model/AdVoiceComposition.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

// An encoder that records every call. Its pieces alternate between a frame (0xFF first) and
// something else; quorbelend gives two more frames.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> starts;
  struct Call {
    int samples;
    bool silent;
  };
  std::vector<Call> calls;
  int ends = 0;
  std::string kept;              // what a file may hold: the frames, in order
  int failAt = -1;               // the call that returns -1
  int initResult = 0;
  std::function<void(int)> onCall;
} g_recorder;

constexpr int kSamplesPerCall = 2304;

int Start(const char* kind, int* spc, int* out, int rate, int cbr, int ch, int version, const std::string& rest) {
  std::lock_guard<std::mutex> hold(g_recorder.mutex);
  g_recorder.starts.push_back(std::string(kind) + " " + std::to_string(rate) + " " + std::to_string(cbr) + " " +
                              std::to_string(ch) + " " + std::to_string(version) + rest);
  *spc = kSamplesPerCall;
  *out = 64;
  return g_recorder.initResult;
}
int InitNew(int* spc, int* out, int rate, int cbr, int ch, int version) {
  return Start("new", spc, out, rate, cbr, ch, version, "");
}
int InitVbr(int* spc, int* out, int rate, int cbr, int ch, int version, int q, int lo, int hi) {
  return Start("vbr", spc, out, rate, cbr, ch, version,
               " " + std::to_string(q) + " " + std::to_string(lo) + " " + std::to_string(hi));
}
int InitAbr(int* spc, int* out, int rate, int cbr, int ch, int version, int abr) {
  return Start("abr", spc, out, rate, cbr, ch, version, " " + std::to_string(abr));
}
int Code(short* pcm, int samples, unsigned char* out) {
  int call = 0;
  {
    std::lock_guard<std::mutex> hold(g_recorder.mutex);
    bool silent = true;
    for (int i = 0; i < samples; ++i) silent = silent && pcm[i] == 0;
    call = static_cast<int>(g_recorder.calls.size());
    g_recorder.calls.push_back({samples, silent});
  }
  if (g_recorder.onCall) g_recorder.onCall(call);
  if (call == g_recorder.failAt) return -1;
  out[0] = call % 2 == 0 ? 0xFF : 0x00;
  out[1] = static_cast<unsigned char>(call);
  out[2] = static_cast<unsigned char>(call >> 8);
  if (call % 2 == 0) {
    std::lock_guard<std::mutex> hold(g_recorder.mutex);
    g_recorder.kept.append(reinterpret_cast<char*>(out), 3);
  }
  return 3;
}
int End(unsigned char* out) {
  std::lock_guard<std::mutex> hold(g_recorder.mutex);
  if (g_recorder.ends++ >= 2) return 0;
  out[0] = 0xFF;
  out[1] = 0xEE;
  g_recorder.kept.append(reinterpret_cast<char*>(out), 2);
  return 2;
}

class Generation : public ::testing::Test {
 protected:
  void SetUp() override {
    g_recorder.starts.clear();
    g_recorder.calls.clear();
    g_recorder.kept.clear();
    g_recorder.ends = 0;
    g_recorder.failAt = -1;
    g_recorder.initResult = 0;
    g_recorder.onCall = nullptr;
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "http://127.0.0.1:1/mp3web/mp3key/");
    g_nEncodeMode = 0;
    g_nOutputRate = 22050;
    g_nOutputChannels = 1;
    g_nMpegVersion = 1;
    g_nCbrKbps = 32;
    g_nVbrQuality = 4;
    g_nVbrMinKbps = 8;
    g_nVbrMaxKbps = 64;
    g_nAbrKbps = 48;

    // A second of 440 Hz with the key word's slot over its blocks 10..20; the clip is 880 Hz.
    voice = EncodeTone(440, 1.0, 22050, 1);
    clip = EncodeTone(880, 0.5, 22050, 1);
    WriteFile(dir.File("t.tpl"), TemplateFileBytes(VoiceTemplate(voice.blocks, voice.data, {Slot(10, 20, 2, 51, 2, 4, "KW")})));
    WriteFile(dir.File("k.mp3key"), ClipFileBytes(clip.blocks, clip.data, nullptr));
    SetKeyPhraseRecords({Record(11, 2, 51, "KW", "k.mp3key", 0, clip.blocks.Count() - 1, 1)});
    const int index = AddCatalogueRecord("t.tpl", "abKWcd");
    ASSERT_EQ(composition.LoadAdVoiceTemplate(index), AdVoiceComposition::LoadResult::kLoaded);
    ASSERT_TRUE(port.PumpUntilIdle(composition));
    QuorbelApi api;
    api.init_new = &InitNew;
    api.init_vbr = &InitVbr;
    api.init_abr = &InitAbr;
    api.code = &Code;
    api.end = &End;
    composition.SetEncoder(api);
  }

  GenerationOutcome Generate() {
    EXPECT_EQ(composition.Generate(output), 0);
    EXPECT_TRUE(port.PumpUntilIdle(composition, testwait::kWholeEncodingLimit));
    EXPECT_EQ(port.generations.size(), 1u);
    return port.generations.empty() ? GenerationOutcome::kFailed : port.generations.back().first;
  }

  // The samples of the calls [from, to) and whether all of them were silent.
  std::pair<long, bool> Samples(std::size_t from, std::size_t to) const {
    long total = 0;
    bool silent = true;
    for (std::size_t i = from; i < to; ++i) {
      total += g_recorder.calls[i].samples;
      silent = silent && g_recorder.calls[i].silent;
    }
    return {total, silent};
  }

  ScratchFolder dir;
  std::string output = dir.File("voice.mp3");
  NoticeRecorder notices;
  FakePort port;
  AdVoiceComposition composition{&port};
  TestMp3 voice, clip;
};

TEST_F(Generation, EncodesSilenceTheSegmentsAndSilenceAndKeepsOnlyFrames) {
  ASSERT_EQ(Generate(), GenerationOutcome::kCompleted);
  ASSERT_EQ(g_recorder.starts, (std::vector<std::string>{"new 22050 32 1 1"}));
  const auto& calls = g_recorder.calls;
  // Half a second of silence: 22050 bytes in input blocks of 4608, the rest as 1809 samples.
  ASSERT_GT(calls.size(), 20u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(calls[i].samples, kSamplesPerCall);
  EXPECT_EQ(calls[4].samples, 1809);
  EXPECT_TRUE(Samples(0, 5).second);
  // A second of silence at the end: 9 blocks and 1314 samples.
  const std::size_t tail = calls.size() - 10;
  EXPECT_EQ(Samples(tail, calls.size()), (std::pair<long, bool>{9L * kSamplesPerCall + 1314, true}));
  // Between them every used block, decoded: the template's blocks 0..9 and 20.., the clip's
  // blocks 0 .. n - 2, 576 samples each.
  const long blocks = 10 + (voice.blocks.Count() - 20) + (clip.blocks.Count() - 1);
  const auto [pcm, silent] = Samples(5, tail);
  EXPECT_EQ(pcm, blocks * 576);
  EXPECT_FALSE(silent);
  EXPECT_EQ(g_recorder.ends, 3);  // drained until it gave nothing
  // Only the pieces that begin with 0xFF reach the file, in order.
  EXPECT_EQ(ReadFile(output), g_recorder.kept);
  EXPECT_EQ(notices.Details(PN_VOICE_RESULT), (std::vector<LPARAM>{80}));
  EXPECT_EQ(port.generations[0].second, output);
  EXPECT_EQ(port.statuses.back(), Gb("生成完成，请选择其他功能"));
  EXPECT_EQ(composition.Segments().Count(), 0);  // used up
  EXPECT_FALSE(g_bBusy);
  // The template, the clip and the voice: no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST_F(Generation, TheMp3ModeChoosesTheStart) {
  const std::pair<int, const char*> modes[] = {
      {0, "new 22050 32 1 1"}, {1, "vbr 22050 32 1 1 4 8 64"}, {2, "abr 22050 32 1 1 48"}, {7, "abr 22050 32 1 1 48"}};
  for (const auto& [mode, start] : modes) {
    g_recorder.starts.clear();
    port.generations.clear();
    g_nEncodeMode = mode;
    // A run that is stopped at its first call: it writes nothing and the composition stays.
    g_recorder.onCall = [this](int) { composition.Stop(); };
    EXPECT_EQ(Generate(), GenerationOutcome::kCancelled) << mode;
    EXPECT_EQ(g_recorder.starts, (std::vector<std::string>{start})) << mode;
  }
}

TEST_F(Generation, OnlyAWholeVoiceLeavesAFile) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    GenerationOutcome outcome;
    std::vector<LPARAM> results;
    const char* status;
  } cases[] = {
      {"stopped halfway", [this] { g_recorder.onCall = [this](int call) { if (call == 12) composition.Stop(); }; },
       GenerationOutcome::kCancelled, {}, "生成已取消，请选择其他功能"},
      {"an encoder call failed", [] { g_recorder.failAt = 9; }, GenerationOutcome::kFailed, {6},
       "生成失败，请选择其他功能"},
      {"the encoder refused the settings", [] { g_recorder.initResult = -1; }, GenerationOutcome::kFailed, {6},
       "生成失败，请选择其他功能"},
      {"the output folder is missing", [this] { output = dir.File("no/voice.mp3"); }, GenerationOutcome::kFailed, {6},
       "生成失败，请选择其他功能"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange();
    const int segments = composition.Segments().Count();
    EXPECT_EQ(Generate(), c.outcome) << c.what;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << c.what;
    EXPECT_EQ(notices.Details(PN_VOICE_RESULT), c.results) << c.what;
    EXPECT_EQ(port.statuses.back(), Gb(c.status)) << c.what;
    EXPECT_EQ(composition.Segments().Count(), segments) << c.what;
    EXPECT_EQ(port.cursors.back(), 0) << c.what;
    EXPECT_FALSE(g_bBusy) << c.what;
    port.generations.clear();
  }
}

TEST_F(Generation, PcmOfAnotherFormatIsConvertedToTheEncoders) {
  g_nOutputRate = 44100;
  g_nOutputChannels = 2;
  ASSERT_EQ(Generate(), GenerationOutcome::kCompleted);
  const auto& calls = g_recorder.calls;
  // Half a second at 44100 Hz stereo is 88200 bytes: 19 blocks of 4608 and 324 samples; a second
  // is 38 blocks and 648 samples.
  EXPECT_EQ(Samples(0, 20), (std::pair<long, bool>{19L * kSamplesPerCall + 324, true}));
  const std::size_t tail = calls.size() - 39;
  EXPECT_EQ(Samples(tail, calls.size()), (std::pair<long, bool>{38L * kSamplesPerCall + 648, true}));
  // Twice the rate, twice the channels: four times the values, within a block of the resampler.
  const long blocks = 10 + (voice.blocks.Count() - 20) + (clip.blocks.Count() - 1);
  EXPECT_NEAR(static_cast<double>(Samples(20, tail).first), blocks * 576.0 * 4, 576.0 * 4);
}

}  // namespace
