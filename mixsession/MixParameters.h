// The nine mix parameters: their ranges and defaults, the values and the five factors the mix
// builder uses, and the program's mix settings they come from and go back to.
#pragma once

#include <array>

#include "audio/MixAssembly.h"

enum class MixParam { kMusicGain, kVoiceGain, kRatio, kStart, kInterval, kLeftGain, kRightGain, kTail, kRepeats };
inline constexpr int kMixParamCount = 9;

struct MixParamRange {
  int low;  // the values accepted
  int high;
  int defaultValue;
};

const MixParamRange& RangeOf(MixParam param);

class MixParameters {
 public:
  MixParameters();

  int Value(MixParam p) const { return values_[Index(p)]; }
  const std::array<int, kMixParamCount>& Values() const { return values_; }
  static bool Accepts(MixParam p, int value);
  // Sets the value and, for the gains and the ratio, its factor.
  void Set(MixParam p, int value);

  // The gains as 10^(dB / 20); the ratio factor as 1 - ratio / 100 (the voice's share).
  double MusicFactor() const { return musicFactor_; }
  double VoiceFactor() const { return voiceFactor_; }
  double RatioFactor() const { return ratioFactor_; }
  double LeftFactor() const { return leftFactor_; }
  double RightFactor() const { return rightFactor_; }

  // From and into the program's mix settings.
  void LoadSettings();
  void StoreSettings() const;
  // Times and factors as the mix builder takes them (its rate and channels are the output's).
  MixLayout Layout() const;

 private:
  static int Index(MixParam p) { return static_cast<int>(p); }

  std::array<int, kMixParamCount> values_{};
  double musicFactor_ = 1;
  double voiceFactor_ = 1;
  double ratioFactor_ = 1;
  double leftFactor_ = 1;
  double rightFactor_ = 1;
};
