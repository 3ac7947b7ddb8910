// The mix parameters taken from the settings that "Quenzo.ini" gave at start-up: every value the
// mix builder gets is one its controls accept, and every factor a finite gain.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "../program/FuzzSettingsFolder.h"
#include "mixsession/MixParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzSettingsFile(data, size);
  LoadStartupSettings();
  MixParameters mix;
  mix.LoadSettings();
  for (int i = 0; i < kMixParamCount; ++i) {
    const auto p = static_cast<MixParam>(i);
    if (!MixParameters::Accepts(p, mix.Value(p))) __builtin_trap();
  }
  const MixLayout layout = mix.Layout();
  for (double f : {layout.gains.voiceWeight, layout.gains.music, layout.gains.voice, layout.gains.left, layout.gains.right}) {
    if (!std::isfinite(f) || f < 0) __builtin_trap();
  }
  return 0;
}
