/*
 * Holds the nine mix parameters' control table with their ranges and defaults, the lookups and
 * label texts over that table, and MixParameters, the page's working copy of the values. Set
 * stores a value and, for the two source gains, the ratio and the two channel gains, recomputes
 * the factor the mix builder multiplies by. Layout then hands the times and these five factors on.
 * LoadSettings and StoreSettings copy between the working copy and the program's global settings
 * through a pointer table, so the control table, the pointer table and the enum must all keep one
 * order.
 */
#include "pages/MixParameters.h"

#include <cmath>
#include <cstdio>

#include "common/PrivateNotify.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr MixLabelKind kDb = MixLabelKind::kDecibels;
constexpr MixLabelKind kRatio = MixLabelKind::kShares;
constexpr MixLabelKind kSeconds = MixLabelKind::kSeconds;
constexpr MixLabelKind kTimes = MixLabelKind::kTimes;

// The details 60 to 64 all make the main window rebuild the mix; each control sends its own.
const MixParamControl kControls[kMixParamCount] = {
    {MixParam::kMusicGain, IDC_MIX_MUSIC_SLIDER, IDC_MIX_MUSIC_VALUE, IDC_MIX_MUSIC_EDIT, -20, 20, 20, kDb,
     MIX_PARAM_MUSIC_GAIN, MIX_PARAM_MUSIC_GAIN, 0},
    {MixParam::kVoiceGain, IDC_MIX_VOICE_SLIDER, IDC_MIX_VOICE_VALUE, IDC_MIX_VOICE_EDIT, -20, 20, 20, kDb,
     MIX_PARAM_VOICE_GAIN, MIX_PARAM_VOICE_GAIN, 0},
    {MixParam::kRatio, IDC_MIX_RATIO_SLIDER, IDC_MIX_RATIO_VALUE, IDC_MIX_RATIO_EDIT, 0, 100, 0, kRatio,
     MIX_PARAM_RATIO, MIX_PARAM_RATIO, 20},
    {MixParam::kStart, IDC_MIX_START_SLIDER, IDC_MIX_START_VALUE, IDC_MIX_START_EDIT, 0, 60, 0, kSeconds,
     MIX_PARAM_START, MIX_PARAM_RATIO, 6},
    {MixParam::kInterval, IDC_MIX_INTERVAL_SLIDER, IDC_MIX_INTERVAL_VALUE, IDC_MIX_INTERVAL_EDIT, 0, 60, 0, kSeconds,
     MIX_PARAM_INTERVAL, MIX_PARAM_RATIO, 10},
    {MixParam::kLeftGain, IDC_MIX_LEFT_SLIDER, IDC_MIX_LEFT_VALUE, IDC_MIX_LEFT_EDIT, -20, 20, 20, kDb,
     MIX_PARAM_MUSIC_GAIN, MIX_PARAM_VOICE_GAIN, 0},
    {MixParam::kRightGain, IDC_MIX_RIGHT_SLIDER, IDC_MIX_RIGHT_VALUE, IDC_MIX_RIGHT_EDIT, -20, 20, 20, kDb,
     MIX_PARAM_MUSIC_GAIN, MIX_PARAM_VOICE_GAIN, 0},
    {MixParam::kTail, IDC_MIX_TAIL_SLIDER, IDC_MIX_TAIL_VALUE, IDC_MIX_TAIL_EDIT, 0, 60, 0, kSeconds,
     MIX_PARAM_INTERVAL, MIX_PARAM_RATIO, 10},
    {MixParam::kRepeats, IDC_MIX_REPEATS_SLIDER, IDC_MIX_REPEATS_VALUE, IDC_MIX_REPEATS_EDIT, 0, 60, 0, kTimes,
     MIX_PARAM_INTERVAL, MIX_PARAM_RATIO, 3},
};

// The program's mix settings in the order of the parameters.
int* const kSettings[kMixParamCount] = {&g_nMusicGainDb,     &g_nVoiceGainDb,  &g_nMusicRatio,
                                        &g_nVoiceStartSec,   &g_nVoiceIntervalSec, &g_nLeftGainDb,
                                        &g_nRightGainDb,     &g_nMusicTailSec, &g_nVoiceRepeats};

// Converts decibels to an amplitude factor: 0 dB gives 1, 20 dB gives 10, -20 dB gives 0.1, and -6
// dB gives about 0.501.
double DbFactor(int db) { return std::pow(10.0, db / 20.0); }

}  // namespace

std::span<const MixParamControl> MixParamControls() { return kControls; }

const MixParamControl& ControlOf(MixParam param) { return kControls[static_cast<int>(param)]; }

const MixParamControl* ControlOfSlider(UINT id) {
  for (const MixParamControl& c : kControls) {
    if (c.slider == id) return &c;
  }
  return nullptr;
}

const MixParamControl* ControlOfEdit(UINT id) {
  for (const MixParamControl& c : kControls) {
    if (c.edit == id) return &c;
  }
  return nullptr;
}

std::string MixParamLabel(MixParam param, int value) {
  char text[32] = {};
  switch (ControlOf(param).labelKind) {
    case MixLabelKind::kDecibels: std::snprintf(text, sizeof text, "%ddB", value); break;
    case MixLabelKind::kShares: std::snprintf(text, sizeof text, "%d-%d", value, 100 - value); break;
    case MixLabelKind::kSeconds: std::snprintf(text, sizeof text, "%d秒", value); break;
    case MixLabelKind::kTimes: std::snprintf(text, sizeof text, "%d次", value); break;
  }
  return text;
}

// Each value starts at its row's default and goes through Set, so the factors match the defaults
// from the start: a gain of 0 dB gives factor 1, and the ratio 20 gives a ratio factor of 0.8.
MixParameters::MixParameters() {
  for (const MixParamControl& c : kControls) Set(c.param, c.defaultValue);
}

// Checks the inclusive range in the parameter's row: the gains accept -20 to 20, the ratio 0 to
// 100, and the times and repeats 0 to 60. Set does not check the range itself.
bool MixParameters::Accepts(MixParam p, int value) {
  const MixParamControl& c = ControlOf(p);
  return value >= c.low && value <= c.high;
}

// Only the five factored parameters recompute a factor. Start, interval, tail and repeats are read
// straight from values_ when Layout runs.
void MixParameters::Set(MixParam p, int value) {
  values_[Index(p)] = value;
  switch (p) {
    case MixParam::kMusicGain: musicFactor_ = DbFactor(value); break;
    case MixParam::kVoiceGain: voiceFactor_ = DbFactor(value); break;
    // The ratio is read as a percentage: a ratio of 30 gives 0.7, and 100 gives 0.
    case MixParam::kRatio: ratioFactor_ = 1.0 - value / 100.0; break;
    case MixParam::kLeftGain: leftFactor_ = DbFactor(value); break;
    case MixParam::kRightGain: rightFactor_ = DbFactor(value); break;
    default: break;
  }
}

// Loading goes through Set so that the factors follow the loaded values. A stored value outside
// its range is taken as it is, because nothing here calls Accepts.
void MixParameters::LoadSettings() {
  for (int i = 0; i < kMixParamCount; ++i) Set(kControls[i].param, *kSettings[i]);
}

// Only the raw values are written back, since the factors can always be derived from them again.
void MixParameters::StoreSettings() const {
  for (int i = 0; i < kMixParamCount; ++i) *kSettings[i] = values_[static_cast<std::size_t>(i)];
}

// The times and the repeat count come from values_, and the gains come from the factors Set last
// computed. They are passed to MixGains in the order ratio, music, voice, left, right.
MixLayout MixParameters::Layout() const {
  MixLayout layout;
  layout.startSec = Value(MixParam::kStart);
  layout.intervalSec = Value(MixParam::kInterval);
  layout.tailSec = Value(MixParam::kTail);
  layout.repeats = Value(MixParam::kRepeats);
  layout.gains = MixGains{ratioFactor_, musicFactor_, voiceFactor_, leftFactor_, rightFactor_};
  return layout;
}
