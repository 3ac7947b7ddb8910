// Where the voice equaliser page puts its band sliders, their labels and the scale texts for a band
// count, and the colours of each band by its frequency. Pure geometry on the rectangles the page
// measures, so a layout can be checked without a window.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

struct EqLayoutInput {
  RECT page;         // window rectangles, screen pixels
  RECT frame;        // the band frame
  RECT label;        // band label 0 as the template made it
  int sliderPitch;   // width of a band slider at creation, plus 4
  int sliderHeight;  // height of a band slider at creation
  int bands;
};

struct EqLayout {
  static constexpr int kMaxBands = 31;
  struct Band {
    RECT slider;  // page client coordinates
    RECT label;
  };
  Band band[kMaxBands];
  int bands = 0;
  int perRow = 0;
  // The scale texts "+20", "0", "-20" of the first row, then of the second.
  RECT scale[6];
  bool secondRow = false;
};

EqLayout ComputeEqLayout(const EqLayoutInput& in);

struct EqBandColours {
  COLORREF text;
  COLORREF channel;
  COLORREF selection;
};

// Colours of bands 0..bands-1 from their centre frequencies: four frequency groups, each shading
// its channel and selection colours band by band.
void ComputeEqBandColours(const float* centresHz, int bands, EqBandColours* out);
