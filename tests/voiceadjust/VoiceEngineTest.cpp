// The voice chain's stages, their order and the host notice, on an engine of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/PrivateNotify.h"
#include "platform/Platform.h"
#include "tests/voiceadjust/VoiceSignals.h"
#include "voiceadjust/engine/VoiceEngine.h"
#include "voiceadjust/window/VoiceNotice.h"

namespace {

int RunBlock(VoiceEngine& e, std::vector<short>& pcm) {
  return e.Change(pcm.data(), static_cast<int>(pcm.size() * 2), 0);
}

TEST(VoiceChain, ReverbFirstFramesAndRinging) {
  VoiceEngine e;
  e.Begin(0, "/tmp");
  e.Init(22050, 1, 0);
  e.SetReverbOn(true);
  std::vector<short> pcm(300, 10000);
  pcm[1] = -32768;
  RunBlock(e, pcm);
  // Before the shortest tap (5 m at 22050 Hz: 334 samples) the cleared ring adds nothing.
  const float wet = static_cast<float>(std::pow(10.0, -10 * static_cast<double>(0.05f)));
  const float x = 10000 / 32768.0f;
  EXPECT_EQ(pcm[0], static_cast<int>((x * wet + x) * 32767.0f));
  EXPECT_EQ(pcm[299], pcm[0]);
  EXPECT_EQ(pcm[1], -32767);
  std::vector<short> loud = Sine(11025, 1, 200, 22050, 20000), quiet(2205, 0);
  RunBlock(e, loud);
  RunBlock(e, quiet);
  double peak = 0;
  for (short v : quiet) peak = std::max(peak, std::fabs(static_cast<double>(v)));
  EXPECT_GT(peak, 100);
}

TEST(VoiceChain, GainSetsTheTapLevelAndFeedbackTheRecirculation) {
  VoiceEngine e;
  e.Begin(0, "/tmp");
  e.Init(44100, 2, 0);
  ReverbSettings s;
  s.wetDb = -20;
  s.feedbackDb = -40;
  s.feedbackLength = 100;
  e.SetReverb(s);
  for (int c = 0; c < 2; ++c) {
    EXPECT_NEAR(e.reverbChannel(c).wetGain(), 0.1, 1e-6);
    EXPECT_NEAR(e.reverbChannel(c).feedbackGain(), 0.01, 1e-7);
    // The feedback length takes effect at once: 2 x trunc(100 m at 330 m/s).
    EXPECT_EQ(e.reverbChannel(c).feedbackDelay(), static_cast<std::uint16_t>(2 * 13363));
  }
  // Out-of-range settings are brought into range.
  s.taps = 5000;
  s.decay = 0;
  s.wetDb = 30;
  e.SetReverb(s);
  EXPECT_EQ(e.reverbSettings().taps, 100);
  EXPECT_EQ(e.reverbSettings().decay, 1);
  EXPECT_EQ(e.reverbSettings().wetDb, 0);
}

TEST(VoiceChain, CompressorLevels) {
  struct Case {
    int ratio;
    double expected;  // settled output for a constant half-scale input
  };
  const double t = std::pow(10.0, -23 * static_cast<double>(0.05f));
  for (Case c : {Case{10, 0.5}, Case{0, t}, Case{5, std::sqrt(0.5 * t)}}) {
    VoiceEngine e;
    e.Begin(0, "/tmp");
    e.Init(44100, 1, 0);
    e.SetCompressor(CompressorSettings{-20, c.ratio, 1, 10});
    e.SetCompressorOn(true);
    std::vector<short> pcm(44100, 16384);
    RunBlock(e, pcm);
    EXPECT_NEAR(pcm.back() / 32768.0, c.expected, c.expected * 0.01) << c.ratio;
  }
}

TEST(VoiceChain, StereoCompressorTreatsBothChannelsAlike) {
  // One envelope that runs forward in time: identical channels stay identical.
  VoiceEngine e;
  e.Begin(0, "/tmp");
  e.Init(44100, 2, 0);
  e.SetCompressorOn(true);
  std::vector<short> pcm = Sine(8000, 2, 220, 44100, 25000);
  for (size_t i = 0; i < pcm.size(); i += 2048) {
    const size_t n = std::min<size_t>(2048, pcm.size() - i);
    e.Change(pcm.data() + i, static_cast<int>(n * 2), 0);
  }
  int differing = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) differing += pcm[i] != pcm[i + 1];
  EXPECT_EQ(differing, 0);
}

TEST(VoiceChain, OrderOfEqualiserAndReverbMatters) {
  auto run = [](bool reverbFirst) {
    VoiceEngine e;
    e.Begin(0, "/tmp");
    e.Init(44100, 1, 0);
    e.SetEqualizerSwitch(true);
    e.SetEqGain(20, 2);
    e.SetReverbOn(true);
    e.SetReverbFirst(reverbFirst);
    std::vector<short> pcm = Sine(4000, 1, 125, 44100, 20000);
    RunBlock(e, pcm);
    return pcm;
  };
  const std::vector<short> eqFirst = run(false), reverbFirst = run(true);
  EXPECT_NE(eqFirst, reverbFirst);
  // Equaliser first: the reverb sees a boosted signal and clips more often.
  int clippedEq = 0, clippedReverb = 0;
  for (size_t i = 0; i < eqFirst.size(); ++i) {
    clippedEq += std::abs(eqFirst[i]) >= 32767;
    clippedReverb += std::abs(reverbFirst[i]) >= 32767;
  }
  EXPECT_NE(clippedEq, clippedReverb);
}

TEST(VoiceChain, EqualiserStateIsPerEngine) {
  VoiceEngine a, b;
  a.Begin(0, "/tmp");
  b.Begin(0, "/tmp");
  a.Init(48000, 1, 0);
  b.Init(22050, 1, 0);
  a.SetEqBands(31);
  EXPECT_EQ(a.eqTableRate(), 48000);
  EXPECT_EQ(b.eqTableRate(), 22050);
  EXPECT_EQ(a.presetPath(), "/tmp/audioeqset.eq");
}

class VoiceNotice : public ::testing::Test {
 protected:
  inline static VoiceNotice* current = nullptr;
  VoiceEngine engine;
  int notices = 0;
  std::vector<short> reentered;

  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PRIVATE_NOTIFY && w == PN_MIX_SOURCE && l == 20 && current) {
      ++current->notices;
      // The host rebuilds the mix inside the notice: the library is entered again.
      current->engine.Init(44100, 1, 0);
      current->reentered = std::vector<short>(512, 1000);
      current->engine.Change(current->reentered.data(), 1024, 0);
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "VoiceNoticeHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(0, "VoiceNoticeHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    current = this;
    engine.Begin(0, "/tmp");
    engine.Init(22050, 2, 0);
  }
  void TearDown() override {
    current = nullptr;
    DestroyWindow(host_);
  }
  HWND host_ = nullptr;
};

TEST_F(VoiceNotice, SentOncePerPendingChangeAndReentrant) {
  engine.NotifyHostIfChanged();  // no host yet
  engine.SetHostNotice(&SendVoiceSettingsNotice);
  engine.SetHostWindow(host_);
  engine.NotifyHostIfChanged();  // nothing changed
  EXPECT_EQ(notices, 0);

  engine.SetReverbOn(true);
  engine.NotifyHostIfChanged();
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(engine.settingsChanged());
  EXPECT_EQ(engine.InitRate(), 44100);  // the host re-initialised inside the notice
  ASSERT_EQ(reentered.size(), 512u);
  EXPECT_EQ(reentered[0], 1000);  // and ran a block: everything is off after its initialisation

  engine.NotifyHostIfChanged();
  EXPECT_EQ(notices, 1);
  engine.SetReverbOn(false);  // already off after the host's initialisation: no change
  engine.SetCompressorOn(true);
  engine.NotifyHostIfChanged();
  EXPECT_EQ(notices, 2);
}

}  // namespace
