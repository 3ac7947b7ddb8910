/*
 * Holds one fixed table of the nine mix parameters' controls and answers lookups into it: by
 * parameter through the enum's integer value, and by slider or edit id through a linear scan of
 * the rows. MixParamLabel reads the parameter's label kind from the same table and formats the
 * value's text. Because ControlOf indexes the table directly, the rows must stay in the order of
 * the MixParam enumerators.
 */
#include "pages/MixParamControls.h"

#include <cstdio>

#include "common/PrivateNotify.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr MixLabelKind kDb = MixLabelKind::kDecibels;
constexpr MixLabelKind kRatio = MixLabelKind::kShares;
constexpr MixLabelKind kSeconds = MixLabelKind::kSeconds;
constexpr MixLabelKind kTimes = MixLabelKind::kTimes;

// The details 60 to 64 all make the main window rebuild the mix; each control sends its own.
const MixParamControl kControls[kMixParamCount] = {
    {MixParam::kMusicGain, IDC_MIX_MUSIC_SLIDER, IDC_MIX_MUSIC_VALUE, IDC_MIX_MUSIC_EDIT, 20, kDb,
     MIX_PARAM_MUSIC_GAIN, MIX_PARAM_MUSIC_GAIN},
    {MixParam::kVoiceGain, IDC_MIX_VOICE_SLIDER, IDC_MIX_VOICE_VALUE, IDC_MIX_VOICE_EDIT, 20, kDb,
     MIX_PARAM_VOICE_GAIN, MIX_PARAM_VOICE_GAIN},
    {MixParam::kRatio, IDC_MIX_RATIO_SLIDER, IDC_MIX_RATIO_VALUE, IDC_MIX_RATIO_EDIT, 0, kRatio, MIX_PARAM_RATIO,
     MIX_PARAM_RATIO},
    {MixParam::kStart, IDC_MIX_START_SLIDER, IDC_MIX_START_VALUE, IDC_MIX_START_EDIT, 0, kSeconds, MIX_PARAM_START,
     MIX_PARAM_RATIO},
    {MixParam::kInterval, IDC_MIX_INTERVAL_SLIDER, IDC_MIX_INTERVAL_VALUE, IDC_MIX_INTERVAL_EDIT, 0, kSeconds,
     MIX_PARAM_INTERVAL, MIX_PARAM_RATIO},
    {MixParam::kLeftGain, IDC_MIX_LEFT_SLIDER, IDC_MIX_LEFT_VALUE, IDC_MIX_LEFT_EDIT, 20, kDb, MIX_PARAM_MUSIC_GAIN,
     MIX_PARAM_VOICE_GAIN},
    {MixParam::kRightGain, IDC_MIX_RIGHT_SLIDER, IDC_MIX_RIGHT_VALUE, IDC_MIX_RIGHT_EDIT, 20, kDb,
     MIX_PARAM_MUSIC_GAIN, MIX_PARAM_VOICE_GAIN},
    {MixParam::kTail, IDC_MIX_TAIL_SLIDER, IDC_MIX_TAIL_VALUE, IDC_MIX_TAIL_EDIT, 0, kSeconds, MIX_PARAM_INTERVAL,
     MIX_PARAM_RATIO},
    {MixParam::kRepeats, IDC_MIX_REPEATS_SLIDER, IDC_MIX_REPEATS_VALUE, IDC_MIX_REPEATS_EDIT, 0, kTimes,
     MIX_PARAM_INTERVAL, MIX_PARAM_RATIO},
};

}  // namespace

std::span<const MixParamControl> MixParamControls() { return kControls; }

// Indexes by the enum's value, so kMusicGain reads row 0 and kRepeats row 8; a row moved out of
// enum order would hand back another parameter's control.
const MixParamControl& ControlOf(MixParam param) { return kControls[static_cast<int>(param)]; }

// Scans the rows in order and returns the first whose slider id matches; an id that no row uses
// gives null, which callers must check before use.
const MixParamControl* ControlOfSlider(UINT id) {
  for (const MixParamControl& c : kControls) {
    if (c.slider == id) return &c;
  }
  return nullptr;
}

// Same scan as ControlOfSlider, matched against the edit box ids.
const MixParamControl* ControlOfEdit(UINT id) {
  for (const MixParamControl& c : kControls) {
    if (c.edit == id) return &c;
  }
  return nullptr;
}

// The buffer starts zeroed and snprintf stops at 32 bytes, so the text always ends in a
// terminator; for example a gain of -5 gives "-5dB" and the ratio 30 gives "30-70".
std::string MixParamLabel(MixParam param, int value) {
  char text[32] = {};
  switch (ControlOf(param).labelKind) {
    case MixLabelKind::kDecibels: std::snprintf(text, sizeof text, "%ddB", value); break;
    // The second number is the rest to 100, so the two numbers always add up to 100.
    case MixLabelKind::kShares: std::snprintf(text, sizeof text, "%d-%d", value, 100 - value); break;
    case MixLabelKind::kSeconds: std::snprintf(text, sizeof text, "%d秒", value); break;
    case MixLabelKind::kTimes: std::snprintf(text, sizeof text, "%d次", value); break;
  }
  return text;
}
