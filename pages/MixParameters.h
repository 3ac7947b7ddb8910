// The nine mix parameters of the mix page: their controls (slider, value label, edit box), ranges,
// label texts and the details each announces to the main window, and the page's working copy of
// their values with the five factors the mix builder uses.
#pragma once

#include <array>
#include <span>
#include <string>

#include "audio/MixAssembly.h"
#include "platform/Platform.h"

enum class MixParam { kMusicGain, kVoiceGain, kRatio, kStart, kInterval, kLeftGain, kRightGain, kTail, kRepeats };
inline constexpr int kMixParamCount = 9;

// How a value label shows its value: "%ddB", "%d-%d" (the ratio and its rest to 100), "%d秒", "%d次".
enum class MixLabelKind { kDecibels, kShares, kSeconds, kTimes };

struct MixParamControl {
  MixParam param;
  UINT slider;
  UINT label;
  UINT edit;
  int low;           // the values accepted
  int high;
  int sliderOffset;  // slider position = value + offset; the slider runs 0 .. high + offset
  MixLabelKind labelKind;
  LPARAM sliderDetail;  // PN_MIX_SOURCE detail when the slider is released
  LPARAM editDetail;    // and when the edit box takes a value
  int defaultValue;
};

// In the order of the parameter fields.
std::span<const MixParamControl> MixParamControls();
const MixParamControl& ControlOf(MixParam param);
// Null when the id is no parameter control of that kind.
const MixParamControl* ControlOfSlider(UINT id);
const MixParamControl* ControlOfEdit(UINT id);

std::string MixParamLabel(MixParam param, int value);

class MixParameters {
 public:
  MixParameters();

  int Value(MixParam p) const { return values_[Index(p)]; }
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
