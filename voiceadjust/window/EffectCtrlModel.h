// What the controls of the effect-control page mean: the ten parameters with their slider and
// edit, ranges and laws, and how a moved slider or a typed number becomes the engine's setting.
// The page only moves controls; everything it changes goes through here.
#pragma once

#include "voiceadjust/engine/VoiceEngine.h"

// Named after the setting each drives; the labels call the reverb's decay "预延" and its base
// "衰减时长".
enum class EffectParam {
  kThreshold,
  kRatio,
  kAttack,
  kRelease,
  kReverbGain,
  kReverbTaps,
  kReverbFeedback,
  kReverbDecay,
  kReverbFeedbackDelay,
  kReverbBase,
};

struct EffectParamSpec {
  EffectParam param;
  int sliderId;
  int editId;
  int sliderMin, sliderMax;
  int editMin, editMax;
  bool negated;  // a level in dB: the setting is minus the slider's position
  bool reverb;
  int ticFreq;
  int selStart, selEnd;
};

constexpr int kEffectParamCount = 10;
extern const EffectParamSpec kEffectParams[kEffectParamCount];

const EffectParamSpec* EffectParamBySlider(int sliderId);
const EffectParamSpec* EffectParamByEdit(int editId);

class EffectCtrlModel {
 public:
  explicit EffectCtrlModel(VoiceEngine& engine) : engine_(engine) {}

  // The setting as its edit box shows it (levels negative).
  int Setting(EffectParam param) const;
  int SliderPos(const EffectParamSpec& spec) const;

  // While the thumb is dragged (`final` false) a reverb setting is only stored; its taps and
  // levels follow once the slider is let go or stepped.
  void SliderMoved(const EffectParamSpec& spec, int pos, bool final);
  // A number typed into the edit box: false, and nothing changed, when the box does not accept it.
  bool EditTyped(const EffectParamSpec& spec, int value);

  void CompressorDefaults();
  void ReverbDefaults();

 private:
  void Store(EffectParam param, int value, bool derive);

  VoiceEngine& engine_;
};
