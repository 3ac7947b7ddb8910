/*
 * Builds the default settings record and clamps any incoming record into the ranges the engine
 * works with. DefaultFxSettings starts from all-zero bytes and sets each effect's starting values,
 * converting the gate's times from milliseconds into sample counts for the given format.
 * SanitizedFxSettings copies its input, then clamps each numeric field and uses the defaults in
 * place of NaN floats. Rate and channels matter to both only through those gate sample counts.
 */
#include "telqua/engine/FxSettingsCheck.h"

#include <cmath>
#include <cstring>

#include "dsp/EqPresetTable.h"

namespace {

// Both bounds are inclusive.
int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// NaN compares false against both bounds and would otherwise pass through, so it takes the
// fallback; infinities are clamped.
float ClampF(float v, float lo, float hi, float fallback) {
  if (std::isnan(v)) return fallback;
  return v < lo ? lo : v > hi ? hi : v;
}

// Sample counts of the gate's millisecond controls.
int GateSamples(int ms, int rate, int channels) {
  // A 64-bit product, so rate*channels*ms cannot overflow int; e.g. 192000*2*15001 is about
  // 5.76e9. The result truncates: 44100*2*2/1000 = 176.4 gives 176.
  return static_cast<int>(static_cast<long long>(rate) * channels * ms / 1000);
}

}  // namespace

FxSettingsRecord DefaultFxSettings(int rate, int channels) {
  FxSettingsRecord r;
  // Zeroes the padding and every field not set below, including all on-flags and band gains, so
  // every effect starts off.
  std::memset(&r, 0, sizeof(r));
  r.eqPreset.bandCount = 10;
  // 12 is the pre-gain position for 0 dB.
  r.eqPreGainPos = 12;
  r.echoDelaySec = 0.6f;
  r.echoLevel = 0.5f;
  r.pitchFrameSize = 2048;
  r.pitchOversampling = 4;
  r.flangerFeedback = r.chorusFeedback = 100;
  r.flangerDepth = r.chorusDepth = 50;
  r.flangerWet = r.chorusWet = 250;
  r.flangerDry = r.chorusDry = 200;
  r.flangerFreq = r.chorusFreq = 5;
  r.phaserMinHz = 440;
  r.phaserMaxHz = 1600;
  r.phaserRate = 50;
  r.phaserFeedback = 69;
  r.phaserDepth = 10;
  r.modGainDbCopy = r.modGainDb = -10;
  r.modDepthPercent = 20;
  r.modPeriodMs = 1000;
  r.compThresholdDb = -20;
  r.compRatioTenths = 5;
  r.compAttackMs = 1;
  r.compReleaseMs = 10;
  r.reverbTaps = 20;
  r.reverbSpread = 20;
  r.reverbPreDelay = 5;
  r.reverbDecay = 10;
  r.reverbFeedbackLength = 20;
  r.reverbWetDb = -10;
  r.reverbFeedbackDb = -10;
  r.overdriveSensitivity = 520;
  r.overdriveLowPassHz = 3500;
  r.distortionThreshold = 10000;
  r.distortionOutGain = 20;
  r.distortionDrive = 555;
  r.distortionLowPassHz = 350;
  r.distortionNoiseHz = 3000;
  r.gateOpenThreshold = 500;
  // Hold of 2 ms and release of 500 ms; the attack stays 0.
  r.gateHoldSamples = GateSamples(2, rate, channels);
  r.gateReleaseSamples = GateSamples(500, rate, channels);
  r.gateCloseThreshold = 410;
  r.wahFreq = 25;
  r.wahOffset = 30;
  r.wahDepth = 70;
  r.wahFeedback = 30;
  r.bassFreqHz = 200;
  r.bassGainDb = 12;
  r.vibratoFreq = 20;
  r.vibratoDepth = 25;
  // The default chain runs ids 1..16 in order.
  for (int i = 0; i < 16; ++i) r.chainOrder[i] = static_cast<std::uint8_t>(i + 1);
  return r;
}

FxSettingsRecord SanitizedFxSettings(const FxSettingsRecord& in, int rate, int channels) {
  const FxSettingsRecord d = DefaultFxSettings(rate, channels);
  // Starts from the input, so fields not clamped below, such as the on-flags and the chain order,
  // pass through unchanged.
  FxSettingsRecord r = in;
  r.eqPreset = SanitizedPreset(in.eqPreset);
  r.eqPreGainPos = Clamp(in.eqPreGainPos, 0, 24);

  r.echoDelaySec = ClampF(in.echoDelaySec, 0, 2, d.echoDelaySec);
  r.echoLevel = ClampF(in.echoLevel, 0, 1, d.echoLevel);
  // A NaN octave value falls back to 0.
  r.pitchOctaves = ClampF(in.pitchOctaves, -1, 1, 0);
  r.pitchOversampling = Clamp(in.pitchOversampling, 1, 8);
  // An unsupported frame size is chosen from the clamped oversampling: 1 gives 1024, 2..4 give
  // 2048, and 5..8 give 4096.
  if (in.pitchFrameSize != 1024 && in.pitchFrameSize != 2048 && in.pitchFrameSize != 4096) {
    r.pitchFrameSize = r.pitchOversampling == 1 ? 1024 : r.pitchOversampling > 4 ? 4096 : 2048;
  }
  r.flangerFeedback = Clamp(in.flangerFeedback, 0, 204);
  r.flangerDepth = Clamp(in.flangerDepth, 0, 50);
  r.flangerWet = Clamp(in.flangerWet, 0, 256);
  r.flangerDry = Clamp(in.flangerDry, 0, 256);
  r.flangerFreq = Clamp(in.flangerFreq, 0, 100000);
  r.chorusFeedback = Clamp(in.chorusFeedback, 0, 204);
  r.chorusDepth = Clamp(in.chorusDepth, 0, 50);
  r.chorusWet = Clamp(in.chorusWet, 0, 256);
  r.chorusDry = Clamp(in.chorusDry, 0, 256);
  r.chorusFreq = Clamp(in.chorusFreq, 0, 100000);
  // The two ranges do not overlap, so the minimum (at most 800) always stays below the maximum (at
  // least 801).
  r.phaserMinHz = ClampF(in.phaserMinHz, 10, 800, d.phaserMinHz);
  r.phaserMaxHz = ClampF(in.phaserMaxHz, 801, 4000, d.phaserMaxHz);
  r.phaserRate = ClampF(in.phaserRate, 1, 100, d.phaserRate);
  r.phaserFeedback = ClampF(in.phaserFeedback, 1, 100, d.phaserFeedback);
  r.phaserDepth = ClampF(in.phaserDepth, 1, 10, d.phaserDepth);
  r.modDepthPercent = Clamp(in.modDepthPercent, 1, 100);
  r.modPeriodMs = Clamp(in.modPeriodMs, 1, 3500);
  r.modGainDb = Clamp(in.modGainDb, -100, 0);
  r.modGainDbCopy = r.modGainDb;
  // Every nonzero shape becomes 1.
  r.modShape = in.modShape == 0 ? 0 : 1;

  r.compThresholdDb = Clamp(in.compThresholdDb, -60, -1);
  r.compRatioTenths = Clamp(in.compRatioTenths, 0, 10);
  r.compAttackMs = Clamp(in.compAttackMs, 1, 1000);
  r.compReleaseMs = Clamp(in.compReleaseMs, 1, 1000);
  r.reverbTaps = Clamp(in.reverbTaps, 1, 100);
  r.reverbSpread = Clamp(in.reverbSpread, 0, 1000);
  r.reverbPreDelay = Clamp(in.reverbPreDelay, 0, 100);
  r.reverbDecay = Clamp(in.reverbDecay, 1, 1000);
  r.reverbFeedbackLength = Clamp(in.reverbFeedbackLength, 1, 1000);
  r.reverbWetDb = Clamp(in.reverbWetDb, -80, 0);
  r.reverbFeedbackDb = Clamp(in.reverbFeedbackDb, -100, 0);
  r.overdriveSensitivity = Clamp(in.overdriveSensitivity, 100, 10000);
  r.overdriveLowPassHz = Clamp(in.overdriveLowPassHz, 300, 6000);
  // A negative value counts as off, just like zero.
  r.overdriveLowPassOn = in.overdriveLowPassOn > 0 ? 1 : 0;
  r.distortionThreshold = Clamp(in.distortionThreshold, 300, 30000);
  r.distortionOutGain = Clamp(in.distortionOutGain, 1, 256);
  r.distortionDrive = Clamp(in.distortionDrive, 10, 1000);
  r.distortionLowPassHz = Clamp(in.distortionLowPassHz, 1, 4000);
  r.distortionNoiseHz = Clamp(in.distortionNoiseHz, 1000, 8000);
  r.gateOpenThreshold = Clamp(in.gateOpenThreshold, 0, 1010);
  r.gateCloseThreshold = Clamp(in.gateCloseThreshold, 0, 1010);
  // The gate limits scale with the format; e.g. at 44100 Hz stereo the hold is at most
  // 44100*2*200/1000 = 17640 samples.
  r.gateHoldSamples = Clamp(in.gateHoldSamples, 0, GateSamples(200, rate, channels));
  r.gateReleaseSamples = Clamp(in.gateReleaseSamples, 0, GateSamples(15001, rate, channels));
  r.gateAttackSamples = Clamp(in.gateAttackSamples, 0, GateSamples(4000, rate, channels));

  // The WaWa, bass and vibrato values are clamped here too, even though Init carries them over
  // from values_.
  r.wahFreq = Clamp(in.wahFreq, 1, 40);
  r.wahOffset = Clamp(in.wahOffset, 0, 100);
  r.wahDepth = Clamp(in.wahDepth, 0, 100);
  r.wahFeedback = Clamp(in.wahFeedback, 1, 100);
  r.bassFreqHz = Clamp(in.bassFreqHz, 1, 1000);
  r.bassGainDb = Clamp(in.bassGainDb, 0, 36);
  r.vibratoFreq = Clamp(in.vibratoFreq, 1, 100);
  r.vibratoDepth = Clamp(in.vibratoDepth, 0, 100);
  return r;
}
