#include <gtest/gtest.h>

#include <string>

#include "audio/MixerInputControl.h"
#include "tests/platform_media/FakeMixerCard.h"

namespace {

// Each test decides which cards exist; none by default, whatever the machine has.
class MixerInputControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MixerUseCards({});
    g_nRecordSourceCount = 0;
  }
  void TearDown() override { MixerUseCards({}); }
};

TEST_F(MixerInputControlTest, WithoutAMixerEveryOperationReportsNothing) {
  ASSERT_EQ(mixerGetNumDevs(), 0u);
  for (int source : {0, 1, 5}) {
    CInputVolumeControl control(source);
    EXPECT_EQ(g_pInputVolumeControl, nullptr);
    EXPECT_FALSE(control.HasVolumeControl());
    EXPECT_TRUE(control.IsAvailable());
    EXPECT_EQ(control.GetVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(control.GetMinVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(control.GetMaxVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(control.GetVolumeSteps(), 0xFFFFFFFFu);
    control.SetVolume(100);
    control.EnableLine();
    EXPECT_EQ(control.GetVolume(), 0xFFFFFFFFu);
    int mic = -7;
    EXPECT_FALSE(control.GetMicrophoneSource(&mic));
    EXPECT_EQ(mic, -7);
  }
  EXPECT_FALSE(ListRecordSources(true));
  EXPECT_FALSE(ListRecordSources(false));
  EXPECT_EQ(g_nRecordSourceCount, 0);
}

TEST_F(MixerInputControlTest, RecordSourceDisplayNames) {
  struct Case {
    const char* mixer;
    const char* shown;
  };
  const Case cases[] = {
      {"Microphone", "话筒录音"}, {"Aux", "辅助设备录音"},
      {"Line In", "线路录音"},    {"Wave Out Mix", "混音录音[播放器播放声音抓起]"},
      {"CD Player", "CD Player"}, {"micro", "micro"},
  };
  for (const Case& c : cases) {
    char name[256];
    RecordSourceDisplayName(c.mixer, name, sizeof name);
    EXPECT_EQ(std::string(name), c.shown) << c.mixer;
  }
}

// The recording dialog's three uses: range and volume, a volume change, the line made the input.
TEST_F(MixerInputControlTest, BindsALineOfARealCardShape) {
  auto card = fake_cards::WithSwitches();
  MixerUseCards({card});
  {
    CInputVolumeControl aux(3);
    EXPECT_EQ(g_pInputVolumeControl, &aux);
    ASSERT_TRUE(aux.HasVolumeControl());
    EXPECT_EQ(aux.GetMinVolume(), 0u);
    EXPECT_EQ(aux.GetMaxVolume(), 65535u);
    aux.SetVolume(65535);
    EXPECT_EQ(card->Volume("Aux", 0), 10);
    EXPECT_EQ(card->Volume("Aux", 1), 10);
    EXPECT_EQ(aux.GetVolume(), 65535u);
    aux.EnableLine();
    EXPECT_TRUE(card->Switch("Aux"));
    EXPECT_FALSE(card->Switch("Mic"));
    int mic = -1;
    EXPECT_TRUE(aux.GetMicrophoneSource(&mic));
    EXPECT_EQ(mic, 0);
  }
  EXPECT_EQ(g_pInputVolumeControl, nullptr);
  // Binding another line and making it the input moves the choice there.
  CInputVolumeControl mic(0);
  mic.EnableLine();
  EXPECT_TRUE(card->Switch("Mic"));
  EXPECT_FALSE(card->Switch("Aux"));
  // A value past the maximum changes nothing.
  const int writes = card->writes;
  mic.SetVolume(70000);
  EXPECT_EQ(card->writes, writes);
}

TEST_F(MixerInputControlTest, ASourceChoiceCardSelectsExactlyTheBoundItem) {
  auto card = fake_cards::WithSourceChoice();
  MixerUseCards({card});
  for (int source : {1, 2, 0}) {
    CInputVolumeControl control(source);
    control.EnableLine();
    EXPECT_EQ(card->Item("Input Source"), static_cast<unsigned>(source));
  }
  // One past the last source: the mixer is closed again and nothing answers.
  CInputVolumeControl beyond(3);
  EXPECT_EQ(g_pInputVolumeControl, nullptr);
  EXPECT_EQ(beyond.GetVolume(), 0xFFFFFFFFu);
  beyond.EnableLine();
  EXPECT_EQ(card->Item("Input Source"), 0u);
}

TEST_F(MixerInputControlTest, ListsTheRecordSourcesWithTheirShownNames) {
  MixerUseCards({fake_cards::WithSwitches()});
  ASSERT_TRUE(ListRecordSources(true));
  ASSERT_EQ(g_nRecordSourceCount, 4);
  const char* shown[] = {"话筒录音", "线路录音", "CD", "辅助设备录音"};
  const int channels[] = {1, 2, 2, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(g_aRecordSources[i].name), shown[i]);
    EXPECT_EQ(g_aRecordSources[i].sourceIndex, i);
    EXPECT_EQ(g_aRecordSources[i].channels, channels[i]);
  }
  MixerUseCards({});
  EXPECT_FALSE(ListRecordSources(true));
}

}  // namespace
