// The equaliser page apart from its window: the slider laws, linked tuning, which band modes a rate
// offers, the run-time layout of the band sliders, and the colours of a band by its frequency.
#pragma once

#include <vector>

#include "dsp/EqSliderLaw.h"
#include "platform/base/Types.h"

constexpr int kEqSliderMax = kEqBandSliderMax;
constexpr int kEqPreGainMax = kEqPreGainSliderMax;
constexpr int kEqMaxBands = 32;

// Single precision, as the page hands it to the equaliser.
float EqGainForPosition(int position);
int EqPositionForGain(double gain);
double EqPreGainForPosition(int position);
// 10 bands at any rate; 15, 25 and 31 from 44100 Hz on.
bool EqBandModeAvailable(int bands, int rate);

// One neighbour moved by linked tuning.
struct EqLinkedMove {
  int band;
  float gain;    // what the equaliser gets, also beyond +-20 dB
  int position;  // where the slider goes (the trackbar keeps it within 0..50)
};
// A band slider moved to `gain`: bandDb (whole dB per band) takes the move; with linked tuning the
// neighbours follow in the order i+1, i+2, i-1, i-2 and are returned.
std::vector<EqLinkedMove> EqMoveBand(int bandDb[kEqMaxBands], int band, float gain, int bands, bool linked);

// The page's run-time layout, in pixels relative to the page.
struct EqLayoutInput {
  int bands;
  RECT page;    // window rectangle of the page
  RECT frame;   // window rectangle of the band frame
  int labelWidth, labelHeight;
  int sliderWidth, sliderHeight;  // the stored band-slider size
};
struct EqPlace {
  int x, y, width, height;
};
struct EqLayout {
  int columns;
  int rows;
  int y0, y1;
  std::vector<EqPlace> sliders;
  std::vector<EqPlace> labels;
  EqPlace scale[6];  // "-20", "0", "+20" of the first row, then of the second row
};
EqLayout EqLayoutFor(const EqLayoutInput& in);

struct EqBandColours {
  COLORREF label;
  COLORREF channel;
  COLORREF selection;
};
// Colours of a band from its centre frequency; `earlier` counts the earlier bands of its group.
EqBandColours EqBandColoursFor(float centreHz, int earlier);
// The colour group of a frequency (0..3), whose bands are counted for `earlier`.
int EqColourGroup(float centreHz);
