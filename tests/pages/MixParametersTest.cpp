// The mix parameters' table against the settings they stand for, and the factors computed from them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "pages/MixParameters.h"
#include "program/Settings.h"

namespace {

TEST(MixParametersTest, EachParameterHasItsOwnControlsRangeAndDefault) {
  struct Expected {
    MixParam param;
    int low, high, sliderMax, defaultValue;
    LPARAM sliderDetail, editDetail;
    const char* label;  // of the default
  };
  const Expected table[] = {
      {MixParam::kMusicGain, -20, 20, 40, 0, 60, 60, "0dB"},
      {MixParam::kVoiceGain, -20, 20, 40, 0, 61, 61, "0dB"},
      {MixParam::kRatio, 0, 100, 100, 20, 62, 62, "20-80"},
      {MixParam::kStart, 0, 60, 60, 6, 63, 62, "6秒"},
      {MixParam::kInterval, 0, 60, 60, 10, 64, 62, "10秒"},
      {MixParam::kLeftGain, -20, 20, 40, 0, 60, 61, "0dB"},
      {MixParam::kRightGain, -20, 20, 40, 0, 60, 61, "0dB"},
      {MixParam::kTail, 0, 60, 60, 10, 64, 62, "10秒"},
      {MixParam::kRepeats, 0, 60, 60, 3, 64, 62, "3次"},
  };
  std::set<UINT> ids;
  ASSERT_EQ(MixParamControls().size(), std::size(table));
  for (const Expected& e : table) {
    const MixParamControl& c = ControlOf(e.param);
    EXPECT_EQ(c.param, e.param);
    EXPECT_EQ(c.low, e.low);
    EXPECT_EQ(c.high, e.high);
    EXPECT_EQ(c.high + c.sliderOffset, e.sliderMax);
    // The offset is minus low: the gains' -20..20 get offset 20, while ratio and the time
    // parameters, which start at 0, keep offset 0.
    EXPECT_EQ(c.low + c.sliderOffset, 0) << "the slider starts at 0";
    EXPECT_EQ(c.defaultValue, e.defaultValue);
    EXPECT_EQ(c.sliderDetail, e.sliderDetail);
    EXPECT_EQ(c.editDetail, e.editDetail);
    // The ratio's default 20 reads 20-80, the two parts summing to 100.
    EXPECT_EQ(MixParamLabel(e.param, e.defaultValue), e.label);
    // Lookup by slider id or edit id yields the table entry itself, compared by address.
    EXPECT_EQ(ControlOfSlider(c.slider), &c);
    EXPECT_EQ(ControlOfEdit(c.edit), &c);
    for (UINT id : {c.slider, c.label, c.edit}) EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_TRUE(MixParameters::Accepts(e.param, e.low));
    EXPECT_TRUE(MixParameters::Accepts(e.param, e.high));
    EXPECT_FALSE(MixParameters::Accepts(e.param, e.low - 1));
    EXPECT_FALSE(MixParameters::Accepts(e.param, e.high + 1));
  }
  EXPECT_EQ(ControlOfSlider(1009), nullptr) << "the position slider is no parameter";
  EXPECT_EQ(MixParamLabel(MixParam::kLeftGain, -7), "-7dB");
}

// Gains are decibels turned into factors by 10^(dB/20): -6 gives about 0.501, 20 gives 10, -20
// gives 0.1 and 3 gives about 1.413.
TEST(MixParametersTest, FactorsAreComputedInFloatingPoint) {
  MixParameters p;
  p.Set(MixParam::kMusicGain, -6);
  p.Set(MixParam::kVoiceGain, 20);
  p.Set(MixParam::kRatio, 35);
  p.Set(MixParam::kLeftGain, -20);
  p.Set(MixParam::kRightGain, 3);
  EXPECT_DOUBLE_EQ(p.MusicFactor(), std::pow(10.0, -6 / 20.0));
  EXPECT_DOUBLE_EQ(p.VoiceFactor(), 10.0);
  // 35 gives 0.65; integer division would make 35 / 100 equal 0 and the factor 1.
  EXPECT_DOUBLE_EQ(p.RatioFactor(), 0.65) << "not 1 - 35 / 100 in integers";
  EXPECT_DOUBLE_EQ(p.LeftFactor(), 0.1);
  EXPECT_DOUBLE_EQ(p.RightFactor(), std::pow(10.0, 0.15));

  // The layout carries the voice weight taken from the ratio factor plus the four gain factors;
  // start, interval, tail and repeats were never set, so they show their defaults 6, 10, 10 and 3.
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

// The settings live in globals; each gets a distinct value from 1 to 9, so a parameter wired to
// the wrong global shows up as a wrong number.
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
  // Lists the parameters in the order the globals were assigned above, so order[i] must load i +
  // 1.
  const MixParam order[] = {MixParam::kMusicGain, MixParam::kVoiceGain, MixParam::kRatio,
                            MixParam::kLeftGain,  MixParam::kRightGain, MixParam::kStart,
                            MixParam::kInterval,  MixParam::kTail,      MixParam::kRepeats};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.Value(order[i]), i + 1);
  // The loaded 4 dB gives 10^(4/20), about 1.585, so the factor follows the loaded value.
  EXPECT_DOUBLE_EQ(p.LeftFactor(), std::pow(10.0, 4 / 20.0));

  p.Set(MixParam::kLeftGain, -3);
  p.Set(MixParam::kRightGain, 12);
  // Only the two gains were changed; repeats keeps its loaded 9 after the store.
  p.StoreSettings();
  EXPECT_EQ(g_nLeftGainDb, -3);
  EXPECT_EQ(g_nRightGainDb, 12);
  EXPECT_EQ(g_nVoiceRepeats, 9);
}

}  // namespace
