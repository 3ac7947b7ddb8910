#include <gtest/gtest.h>

#include <string>

#include "audio/MixerInputControl.h"

namespace {

TEST(MixerInputControlTest, WithoutAMixerEveryOperationReportsNothing) {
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

TEST(MixerInputControlTest, RecordSourceDisplayNames) {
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

}  // namespace
