// The mix page's table of parameter controls: ids, slider offsets, labels and details, against
// the parameters' ranges and defaults.
#include <gtest/gtest.h>

#include <set>

#include "pages/MixParamControls.h"

namespace {

// Walks every parameter's control against one expected row each, then checks a lookup that must
// fail and a label away from the default.
TEST(MixParametersTest, EachParameterHasItsOwnControlsRangeAndDefault) {
  struct Expected {
    MixParam param;
    int low, high, sliderMax, defaultValue;
    LPARAM sliderDetail, editDetail;
    const char* label;  // of the default
  };
  // Detail values repeat across rows (music, left and right gain all use slider detail 60), so
  // each row is checked for equality only, never for uniqueness.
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
    const MixParamRange& r = RangeOf(e.param);
    EXPECT_EQ(c.param, e.param);
    EXPECT_EQ(r.low, e.low);
    EXPECT_EQ(r.high, e.high);
    // The slider shows the value plus sliderOffset: music gain's -20..20 with offset 20 maps to
    // 0..40.
    EXPECT_EQ(r.high + c.sliderOffset, e.sliderMax);
    EXPECT_EQ(r.low + c.sliderOffset, 0) << "the slider starts at 0";
    EXPECT_EQ(r.defaultValue, e.defaultValue);
    EXPECT_EQ(c.sliderDetail, e.sliderDetail);
    EXPECT_EQ(c.editDetail, e.editDetail);
    EXPECT_EQ(MixParamLabel(e.param, e.defaultValue), e.label);
    EXPECT_EQ(ControlOfSlider(c.slider), &c);
    EXPECT_EQ(ControlOfEdit(c.edit), &c);
    // One set spans all rows, so a slider, label or edit id reused by any two controls fails here
    // and prints the clashing id.
    for (UINT id : {c.slider, c.label, c.edit}) EXPECT_TRUE(ids.insert(id).second) << id;
    // Accepts is inclusive at both ends and rejects one step beyond either end.
    EXPECT_TRUE(MixParameters::Accepts(e.param, e.low));
    EXPECT_TRUE(MixParameters::Accepts(e.param, e.high));
    EXPECT_FALSE(MixParameters::Accepts(e.param, e.low - 1));
    EXPECT_FALSE(MixParameters::Accepts(e.param, e.high + 1));
  }
  EXPECT_EQ(ControlOfSlider(1009), nullptr) << "the position slider is no parameter";
  EXPECT_EQ(MixParamLabel(MixParam::kLeftGain, -7), "-7dB");
}

}  // namespace
