#include "mixsession/MixParameters.h"

#include <cmath>

#include "program/Settings.h"

namespace {

// In the order of the parameters.
const MixParamRange kRanges[kMixParamCount] = {
    {-20, 20, 0},  // music gain, dB
    {-20, 20, 0},  // voice gain, dB
    {0, 100, 20},  // music share, %
    {0, 60, 6},    // seconds before the first voice
    {0, 60, 10},   // seconds between voices
    {-20, 20, 0},  // left gain, dB
    {-20, 20, 0},  // right gain, dB
    {0, 60, 10},   // seconds of music after the last voice
    {0, 60, 3},    // voices
};

// The program's mix settings in the order of the parameters.
int* const kSettings[kMixParamCount] = {&g_nMusicGainDb,     &g_nVoiceGainDb,  &g_nMusicRatio,
                                        &g_nVoiceStartSec,   &g_nVoiceIntervalSec, &g_nLeftGainDb,
                                        &g_nRightGainDb,     &g_nMusicTailSec, &g_nVoiceRepeats};

double DbFactor(int db) { return std::pow(10.0, db / 20.0); }

}  // namespace

const MixParamRange& RangeOf(MixParam param) { return kRanges[static_cast<int>(param)]; }

MixParameters::MixParameters() {
  for (int i = 0; i < kMixParamCount; ++i) Set(static_cast<MixParam>(i), kRanges[i].defaultValue);
}

bool MixParameters::Accepts(MixParam p, int value) {
  const MixParamRange& r = RangeOf(p);
  return value >= r.low && value <= r.high;
}

void MixParameters::Set(MixParam p, int value) {
  values_[Index(p)] = value;
  switch (p) {
    case MixParam::kMusicGain: musicFactor_ = DbFactor(value); break;
    case MixParam::kVoiceGain: voiceFactor_ = DbFactor(value); break;
    case MixParam::kRatio: ratioFactor_ = 1.0 - value / 100.0; break;
    case MixParam::kLeftGain: leftFactor_ = DbFactor(value); break;
    case MixParam::kRightGain: rightFactor_ = DbFactor(value); break;
    default: break;
  }
}

void MixParameters::LoadSettings() {
  for (int i = 0; i < kMixParamCount; ++i) Set(static_cast<MixParam>(i), *kSettings[i]);
}

void MixParameters::StoreSettings() const {
  for (int i = 0; i < kMixParamCount; ++i) *kSettings[i] = values_[static_cast<std::size_t>(i)];
}

MixLayout MixParameters::Layout() const {
  MixLayout layout;
  layout.startSec = Value(MixParam::kStart);
  layout.intervalSec = Value(MixParam::kInterval);
  layout.tailSec = Value(MixParam::kTail);
  layout.repeats = Value(MixParam::kRepeats);
  layout.gains = MixGains{ratioFactor_, musicFactor_, voiceFactor_, leftFactor_, rightFactor_};
  return layout;
}
