// The sliders of the dynamics page: compressor, reverb, overdrive, distortion and noise reduction.
#include "telqua/window/FxSliderTable.h"

#include <iterator>

namespace {

using G = FxParamGroup;
// These are the colours handed to the rows; the groups alternate between them: compressor green,
// reverb red, overdrive green, distortion red, noise gate green.
constexpr COLORREF kRed = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

// Each row gives a control id, its parameter group, its numbers and a colour, then two lambdas.
// The first writes a slider value into the settings record and the second reads it back. Each
// reader must undo its writer, or a stored record would show on the slider as a value other than
// the one that set it. Negated rows keep the slider positive while the record holds a negative
// figure: a compressor threshold of 10 stores -10 dB and reads back 10. Scaled rows divide on the
// way back, so distortion threshold 70 stores 21000 and reads 21000 / 300 = 70. A stored value
// that is not a multiple of 300 is truncated. The gate thresholds work the same way by 10. The
// gate times go through FxSamplesForMs and FxMsForSamples with the page's format, so what is
// stored depends on the format's rate.
const FxSliderRow kRows[] = {
    {3014, G::kCompressor, 1, 60, 2, 10, 40, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.compThresholdDb = -v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return -r.compThresholdDb; }},
    {3015, G::kCompressor, 0, 10, 1, 4, 6, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.compRatioTenths = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.compRatioTenths; }},
    {3023, G::kCompressor, 1, 1000, 1, 4, 6, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.compAttackMs = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.compAttackMs; }},
    {3024, G::kCompressor, 1, 1000, 1, 4, 6, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.compReleaseMs = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.compReleaseMs; }},
    {3016, G::kReverb, 0, 80, 5, 40, 60, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.reverbWetDb = -v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return -r.reverbWetDb; }},
    {3018, G::kReverb, 0, 100, 10, 30, 100, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.reverbFeedbackDb = -v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return -r.reverbFeedbackDb; }},
    {3017, G::kReverb, 1, 100, 5, 40, 80, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.reverbTaps = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.reverbTaps; }},
    {3032, G::kReverb, 0, 100, 10, 30, 80, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.reverbPreDelay = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.reverbPreDelay; }},
    {3030, G::kReverb, 1, 1000, 10, 300, 1000, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.reverbDecay = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.reverbDecay; }},
    {3031, G::kReverb, 1, 1000, 10, 300, 1000, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.reverbFeedbackLength = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.reverbFeedbackLength; }},
    {3019, G::kOverdrive, 100, 10000, 20, 400, 6000, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.overdriveSensitivity = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.overdriveSensitivity; }},
    {3020, G::kOverdrive, 300, 6000, 100, 3000, 4000, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.overdriveLowPassHz = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.overdriveLowPassHz; }},
    {3021, G::kDistortion, 1, 256, 5, 400, 600, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.distortionOutGain = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.distortionOutGain; }},
    {3022, G::kDistortion, 1, 4000, 100, 1000, 2000, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.distortionLowPassHz = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.distortionLowPassHz; }},
    {3033, G::kDistortion, 1000, 8000, 100, 4000, 7000, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.distortionNoiseHz = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.distortionNoiseHz; }},
    {3034, G::kDistortion, 1, 100, 10, 70, 100, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.distortionThreshold = v * 300; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.distortionThreshold / 300; }},
    {3035, G::kDistortion, 10, 1000, 5, 400, 600, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.distortionDrive = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.distortionDrive; }},
    {3029, G::kNoiseGate, 0, 101, 10, 40, 80, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.gateOpenThreshold = v * 10; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.gateOpenThreshold / 10; }},
    {3025, G::kNoiseGate, 0, 101, 10, 40, 80, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.gateCloseThreshold = v * 10; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.gateCloseThreshold / 10; }},
    {3028, G::kNoiseGate, 0, 4000, 100, 1000, 2000, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat& f) { r.gateAttackSamples = FxSamplesForMs(v, f); },
     [](const FxSettingsRecord& r, const FxFormat& f) { return FxMsForSamples(r.gateAttackSamples, f); }},
    {3026, G::kNoiseGate, 0, 200, 10, 60, 16, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat& f) { r.gateHoldSamples = FxSamplesForMs(v, f); },
     [](const FxSettingsRecord& r, const FxFormat& f) { return FxMsForSamples(r.gateHoldSamples, f); }},
    {3027, G::kNoiseGate, 0, 15001, 100, 6000, 10000, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat& f) { r.gateReleaseSamples = FxSamplesForMs(v, f); },
     [](const FxSettingsRecord& r, const FxFormat& f) { return FxMsForSamples(r.gateReleaseSamples, f); }},
};

}  // namespace

// The count comes from std::size, so a row can be added without touching a count. kRows has static
// storage, so the table's pointer stays valid for as long as the program runs.
FxSliderTable DynamicsSliders() {
  return {kRows, std::size(kRows)};
}
