// The mix page's controls of the nine mix parameters: slider, value label and edit box of each,
// how its label shows the value, and the details each announces to the main window.
#pragma once

#include <span>
#include <string>

#include "mixsession/MixParameters.h"
#include "platform/Platform.h"

// How a value label shows its value: "%ddB", "%d-%d" (the ratio and its rest to 100), "%d秒", "%d次".
enum class MixLabelKind { kDecibels, kShares, kSeconds, kTimes };

struct MixParamControl {
  MixParam param;
  UINT slider;
  UINT label;
  UINT edit;
  int sliderOffset;  // slider position = value + offset; the slider runs 0 .. high + offset
  MixLabelKind labelKind;
  LPARAM sliderDetail;  // PN_MIX_SOURCE detail when the slider is released
  LPARAM editDetail;    // and when the edit box takes a value
};

// In the order of the parameter fields.
std::span<const MixParamControl> MixParamControls();
const MixParamControl& ControlOf(MixParam param);
// Null when the id is no parameter control of that kind.
const MixParamControl* ControlOfSlider(UINT id);
const MixParamControl* ControlOfEdit(UINT id);

std::string MixParamLabel(MixParam param, int value);
