// The sliders of the modulation page: echo, pitch shifter, flanger, chorus, phaser and amplitude
// modulation.
#include "telqua/window/FxSliderTable.h"

#include <iterator>

#include <cmath>

namespace {

using G = FxParamGroup;
// kRed marks the echo, pitch, chorus and modulation rows; kGreen marks the flanger and phaser
// rows.
constexpr COLORREF kRed = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

// Wet, dry and regeneration are held in 1/256.
int To256(int position) {
  // Position 100 gives 256 and 50 gives 128; 0.390625 is 100/256, so From256(256) = 100.
  // Truncation can make a round trip show one less, for example 33 → 84 → 32.
  return static_cast<int>(position * 2.56);
}
int From256(int value) {
  return static_cast<int>(value * 0.390625);
}

// Each row reads: id, group, position range, tick step, selection start and end, channel colour,
// whether only a release applies, then the function that writes the record and the one that turns
// the record back into a position. Echo level, echo delay and pitch are in tenths (echo position 3
// → 0.3). Depths store half the position, so an odd position shows one lower (51 → 25 → 50). The
// phaser limits, rate, depth and feedback keep the position as it is. The modulation gain row
// writes both gain fields.
const FxSliderRow kRows[] = {
    {3005, G::kEcho, 0, 10, 2, 3, 6, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.echoLevel = static_cast<float>(v * 0.1); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.echoLevel * 10.0); }},
    {3068, G::kEcho, 0, 16, 2, 3, 10, kRed, true,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.echoDelaySec = static_cast<float>(v * 0.1); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.echoDelaySec * 10.0); }},
    {3010, G::kPitch, 3, 19, 1, 5, 12, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.pitchOctaves = static_cast<float>((v - 10) * 0.1); },
     [](const FxSettingsRecord& r, const FxFormat&) {
       // Rounds instead of truncating: position 17 stores 0.7f, and times 10 that is 6.9999999,
       // which truncation would show as 16.
       return static_cast<int>(std::lround(r.pitchOctaves * 10.0)) + 10;
     }},
    {3025, G::kPitch, 1, 8, 1, 2, 6, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) {
       r.pitchOversampling = v;
       // Oversampling 1 gives frames of 1024, 2..4 give 2048, and 5..8 give 4096.
       r.pitchFrameSize = v == 1 ? 1024 : v > 4 ? 4096 : 2048;
     },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.pitchOversampling; }},
    {3006, G::kFlanger, 0, 80, 5, 40, 60, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.flangerFeedback = To256(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return From256(r.flangerFeedback); }},
    {3007, G::kFlanger, 1, 100, 5, 40, 80, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.flangerDepth = v / 2; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.flangerDepth * 2; }},
    {3012, G::kFlanger, 1, 3500, 1, 300, 2000, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat& f) { r.flangerFreq = FxSweepForPosition(v, f); },
     [](const FxSettingsRecord& r, const FxFormat& f) { return FxPositionForSweep(r.flangerFreq, f); }},
    {3020, G::kFlanger, 0, 100, 1, 30, 80, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.flangerWet = To256(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return From256(r.flangerWet); }},
    {3021, G::kFlanger, 0, 100, 1, 30, 80, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.flangerDry = To256(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return From256(r.flangerDry); }},
    {3014, G::kChorus, 0, 80, 5, 40, 60, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.chorusFeedback = To256(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return From256(r.chorusFeedback); }},
    {3015, G::kChorus, 1, 100, 5, 40, 80, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.chorusDepth = v / 2; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.chorusDepth * 2; }},
    {3016, G::kChorus, 1, 3500, 1, 300, 1000, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat& f) { r.chorusFreq = FxSweepForPosition(v, f); },
     [](const FxSettingsRecord& r, const FxFormat& f) { return FxPositionForSweep(r.chorusFreq, f); }},
    {3022, G::kChorus, 0, 100, 1, 30, 80, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.chorusWet = To256(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return From256(r.chorusWet); }},
    {3023, G::kChorus, 0, 100, 1, 30, 80, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.chorusDry = To256(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return From256(r.chorusDry); }},
    {3008, G::kPhaser, 10, 800, 5, 200, 600, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.phaserMinHz = static_cast<float>(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.phaserMinHz); }},
    {3013, G::kPhaser, 801, 4000, 5, 1000, 2000, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.phaserMaxHz = static_cast<float>(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.phaserMaxHz); }},
    // Rate in hundredths of a hertz, gain in tenths, feedback in hundredths, kept as the positions.
    {3009, G::kPhaser, 1, 100, 5, 40, 60, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.phaserRate = static_cast<float>(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.phaserRate); }},
    {3011, G::kPhaser, 1, 10, 1, 4, 10, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.phaserDepth = static_cast<float>(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.phaserDepth); }},
    {3024, G::kPhaser, 1, 100, 1, 40, 80, kGreen, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.phaserFeedback = static_cast<float>(v); },
     [](const FxSettingsRecord& r, const FxFormat&) { return static_cast<int>(r.phaserFeedback); }},
    // Gain in dB = position - 100; the range reaches the default -10 dB.
    {3017, G::kModulation, 0, 100, 5, 40, 60, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.modGainDb = r.modGainDbCopy = v - 100; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.modGainDb + 100; }},
    {3018, G::kModulation, 1, 100, 5, 40, 60, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.modDepthPercent = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.modDepthPercent; }},
    {3019, G::kModulation, 1, 3500, 1, 300, 1000, kRed, false,
     [](FxSettingsRecord& r, int v, const FxFormat&) { r.modPeriodMs = v; },
     [](const FxSettingsRecord& r, const FxFormat&) { return r.modPeriodMs; }},
};

}  // namespace

// kRows has static storage, so the table returned points into data that outlives every page.
FxSliderTable ModulationSliders() {
  return {kRows, std::size(kRows)};
}

int FxSweepForPosition(int position, const FxFormat& f) {
  // A position that is not positive, or an unknown format, gives the least sweep, 1.
  if (position <= 0 || f.rate <= 0 || f.channels <= 0) return 1;
  // For example, 44100 Hz stereo at position 10 gives 44100*360/(2*10*1000) = 793.8, which
  // truncates to 793; high positions fall to the floor of 1.
  const int sweep = static_cast<int>(f.rate * 360.0 / (f.channels * position * 1000.0));
  return sweep < 1 ? 1 : sweep;
}

int FxPositionForSweep(int sweep, const FxFormat& f) {
  if (sweep <= 0 || f.channels <= 0 || f.rate <= 0) return 1;
  // Integer division makes this only roughly inverse: sweep 793 gives back 10, but position 3000
  // gives sweep 2, and sweep 2 gives back 3969.
  return static_cast<int>((static_cast<long long>(f.rate) * 360) / (static_cast<long long>(f.channels) * sweep * 1000));
}

int FxSamplesForMs(int ms, const FxFormat& f) {
  if (f.rate <= 0 || f.channels <= 0) return 0;
  // For example, 44100 Hz stereo for 100 ms gives 44100*2*100/1000 = 8820; widening to long long
  // keeps rate*channels*ms from overflowing an int at long delays.
  return static_cast<int>(static_cast<long long>(f.rate) * f.channels * ms / 1000);
}

int FxMsForSamples(int samples, const FxFormat& f) {
  if (f.rate <= 0 || f.channels <= 0) return 0;
  // Truncates: 8820 samples give 100 ms, while 8819 give 99.
  return static_cast<int>(static_cast<long long>(samples) * 1000 / (static_cast<long long>(f.channels) * f.rate));
}
