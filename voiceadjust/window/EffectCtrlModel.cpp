#include "voiceadjust/window/EffectCtrlModel.h"

#include "resources/Brevix/BrevixIds.h"

// Compressor sliders draw a green channel, reverb sliders a blue one; both highlight the range
// that suits a voice.
const EffectParamSpec kEffectParams[kEffectParamCount] = {
    {EffectParam::kThreshold, IDC_VA_THRESHOLD_SLIDER, IDC_VA_THRESHOLD_EDIT, 1, 60, -59, -1, true, false, 2,
     10, 40},
    {EffectParam::kRatio, IDC_VA_RATIO_SLIDER, IDC_VA_RATIO_EDIT, 0, 10, 0, 10, false, false, 1, 4, 6},
    {EffectParam::kAttack, IDC_VA_ATTACK_SLIDER, IDC_VA_ATTACK_EDIT, 1, 1000, 1, 1000, false, false, 1, 4, 6},
    {EffectParam::kRelease, IDC_VA_RELEASE_SLIDER, IDC_VA_RELEASE_EDIT, 1, 1000, 1, 1000, false, false, 1, 4,
     6},
    {EffectParam::kReverbGain, IDC_VA_GAIN_SLIDER, IDC_VA_GAIN_EDIT, 0, 80, -80, -1, true, true, 5, 40, 60},
    {EffectParam::kReverbTaps, IDC_VA_DEPTH_SLIDER, IDC_VA_DEPTH_EDIT, 1, 100, 1, 100, false, true, 5, 40,
     80},
    {EffectParam::kReverbFeedback, IDC_VA_FEEDBACK_SLIDER, IDC_VA_FEEDBACK_EDIT, 0, 100, -100, -2, true, true,
     10, 30, 100},
    {EffectParam::kReverbDecay, IDC_VA_PREDELAY_SLIDER, IDC_VA_PREDELAY_EDIT, 1, 1000, 1, 1000, false, true,
     10, 300, 1000},
    {EffectParam::kReverbFeedbackDelay, IDC_VA_FEEDBACKTIME_SLIDER, IDC_VA_FEEDBACKTIME_EDIT, 1, 1000, 1,
     1000, false, true, 10, 300, 1000},
    {EffectParam::kReverbBase, IDC_VA_DECAYTIME_SLIDER, IDC_VA_DECAYTIME_EDIT, 0, 100, 0, 100, false, true,
     10, 30, 80},
};

const EffectParamSpec* EffectParamBySlider(int sliderId) {
  for (const EffectParamSpec& s : kEffectParams) {
    if (s.sliderId == sliderId) return &s;
  }
  return nullptr;
}

const EffectParamSpec* EffectParamByEdit(int editId) {
  for (const EffectParamSpec& s : kEffectParams) {
    if (s.editId == editId) return &s;
  }
  return nullptr;
}

int EffectCtrlModel::Setting(EffectParam param) const {
  const CompressorSettings c = engine_.compressorSettings();
  const ReverbSettings r = engine_.reverbSettings();
  switch (param) {
    case EffectParam::kThreshold:
      return c.thresholdDb;
    case EffectParam::kRatio:
      return c.ratioTenths;
    case EffectParam::kAttack:
      return c.attackMs;
    case EffectParam::kRelease:
      return c.releaseMs;
    case EffectParam::kReverbGain:
      return r.wetDb;
    case EffectParam::kReverbTaps:
      return r.taps;
    case EffectParam::kReverbFeedback:
      return r.feedbackDb;
    case EffectParam::kReverbDecay:
      return r.decay;
    case EffectParam::kReverbFeedbackDelay:
      return r.feedbackLength;
    case EffectParam::kReverbBase:
      return r.preDelay;
  }
  return 0;
}

int EffectCtrlModel::SliderPos(const EffectParamSpec& spec) const {
  const int v = Setting(spec.param);
  return spec.negated ? -v : v;
}

void EffectCtrlModel::Store(EffectParam param, int value, bool derive) {
  if (param <= EffectParam::kRelease) {
    CompressorSettings c = engine_.compressorSettings();
    switch (param) {
      case EffectParam::kThreshold:
        c.thresholdDb = value;
        break;
      case EffectParam::kRatio:
        c.ratioTenths = value;
        break;
      case EffectParam::kAttack:
        c.attackMs = value;
        break;
      default:
        c.releaseMs = value;
        break;
    }
    engine_.SetCompressor(c);
    return;
  }
  ReverbSettings r = engine_.reverbSettings();
  switch (param) {
    case EffectParam::kReverbGain:
      r.wetDb = value;
      break;
    case EffectParam::kReverbTaps:
      r.taps = value;
      break;
    case EffectParam::kReverbFeedback:
      r.feedbackDb = value;
      break;
    case EffectParam::kReverbDecay:
      r.decay = value;
      break;
    case EffectParam::kReverbFeedbackDelay:
      r.feedbackLength = value;
      break;
    default:
      r.preDelay = value;
      break;
  }
  engine_.SetReverb(r, derive);
}

void EffectCtrlModel::SliderMoved(const EffectParamSpec& spec, int pos, bool final) {
  if (pos < spec.sliderMin) pos = spec.sliderMin;
  if (pos > spec.sliderMax) pos = spec.sliderMax;
  Store(spec.param, spec.negated ? -pos : pos, final);
}

bool EffectCtrlModel::EditTyped(const EffectParamSpec& spec, int value) {
  if (value < spec.editMin || value > spec.editMax) return false;
  Store(spec.param, value, true);
  return true;
}

void EffectCtrlModel::CompressorDefaults() {
  engine_.SetCompressor(CompressorSettings{});
}

void EffectCtrlModel::ReverbDefaults() {
  engine_.SetReverb(ReverbSettings{}, true);
}
