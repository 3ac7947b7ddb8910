// The sliders of the WaWa, super-bass and vibrato page: their positions are the settings record's
// values themselves.
#include "telqua/window/FxSliderTable.h"

#include <iterator>

namespace {

using G = FxParamGroup;
constexpr COLORREF kRed = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

#define ORV_POSITION(field)                                                        \
  [](FxSettingsRecord& r, int v, const FxFormat&) { r.field = v; },               \
      [](const FxSettingsRecord& r, const FxFormat&) { return r.field; }

const FxSliderRow kRows[] = {
    {3068, G::kWah, 1, 40, 1, 20, 30, kRed, false, ORV_POSITION(wahFreq)},
    {3069, G::kWah, 0, 100, 1, 30, 80, kRed, false, ORV_POSITION(wahOffset)},
    {3070, G::kWah, 0, 100, 1, 30, 80, kRed, false, ORV_POSITION(wahDepth)},
    {3071, G::kWah, 0, 100, 1, 30, 60, kRed, false, ORV_POSITION(wahFeedback)},
    {3072, G::kBass, 1, 1000, 10, 200, 600, kGreen, false, ORV_POSITION(bassFreqHz)},
    {3073, G::kBass, 0, 36, 1, 10, 20, kGreen, false, ORV_POSITION(bassGainDb)},
    {3074, G::kVibrato, 1, 100, 10, 20, 60, kRed, false, ORV_POSITION(vibratoFreq)},
    {3075, G::kVibrato, 1, 100, 1, 20, 60, kRed, false, ORV_POSITION(vibratoDepth)},
};

#undef ORV_POSITION

}  // namespace

FxSliderTable WahBassSliders() {
  return {kRows, std::size(kRows)};
}
