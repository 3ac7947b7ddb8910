// The mix parameters: the factors computed from them, and the settings they stand for.
#include <gtest/gtest.h>

#include <cmath>

#include "mixsession/MixParameters.h"
#include "program/Settings.h"

namespace {

TEST(MixParametersTest, FactorsAreComputedInFloatingPoint) {
  MixParameters p;
  p.Set(MixParam::kMusicGain, -6);
  p.Set(MixParam::kVoiceGain, 20);
  p.Set(MixParam::kRatio, 35);
  p.Set(MixParam::kLeftGain, -20);
  p.Set(MixParam::kRightGain, 3);
  EXPECT_DOUBLE_EQ(p.MusicFactor(), std::pow(10.0, -6 / 20.0));
  EXPECT_DOUBLE_EQ(p.VoiceFactor(), 10.0);
  EXPECT_DOUBLE_EQ(p.RatioFactor(), 0.65) << "not 1 - 35 / 100 in integers";
  EXPECT_DOUBLE_EQ(p.LeftFactor(), 0.1);
  EXPECT_DOUBLE_EQ(p.RightFactor(), std::pow(10.0, 0.15));

  const MixLayout layout = p.Layout();
  EXPECT_DOUBLE_EQ(layout.gains.voiceWeight, 0.65);
  EXPECT_DOUBLE_EQ(layout.gains.music, p.MusicFactor());
  EXPECT_DOUBLE_EQ(layout.gains.voice, 10.0);
  EXPECT_DOUBLE_EQ(layout.gains.left, 0.1);
  EXPECT_DOUBLE_EQ(layout.gains.right, p.RightFactor());
  EXPECT_EQ(layout.startSec, 6);
  EXPECT_EQ(layout.intervalSec, 10);
  EXPECT_EQ(layout.tailSec, 10);
  EXPECT_EQ(layout.repeats, 3);
}

TEST(MixParametersTest, SettingsGoInAndOutByName) {
  g_nMusicGainDb = 1;
  g_nVoiceGainDb = 2;
  g_nMusicRatio = 3;
  g_nLeftGainDb = 4;
  g_nRightGainDb = 5;
  g_nVoiceStartSec = 6;
  g_nVoiceIntervalSec = 7;
  g_nMusicTailSec = 8;
  g_nVoiceRepeats = 9;
  MixParameters p;
  p.LoadSettings();
  const MixParam order[] = {MixParam::kMusicGain, MixParam::kVoiceGain, MixParam::kRatio,
                            MixParam::kLeftGain,  MixParam::kRightGain, MixParam::kStart,
                            MixParam::kInterval,  MixParam::kTail,      MixParam::kRepeats};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.Value(order[i]), i + 1);
  EXPECT_DOUBLE_EQ(p.LeftFactor(), std::pow(10.0, 4 / 20.0));

  p.Set(MixParam::kLeftGain, -3);
  p.Set(MixParam::kRightGain, 12);
  p.StoreSettings();
  EXPECT_EQ(g_nLeftGainDb, -3);
  EXPECT_EQ(g_nRightGainDb, 12);
  EXPECT_EQ(g_nVoiceRepeats, 9);
}

}  // namespace
