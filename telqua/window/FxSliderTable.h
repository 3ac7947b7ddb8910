// The sliders of a parameter page as data: each one's look, and how its position turns into the
// settings record's value and back. The pages set their sliders up, apply their moves and show the
// engine's values from these tables; the tables are plain functions, checked without a window.
#pragma once

#include <cstddef>

#include "telqua/engine/FxEngine.h"
#include "platform/base/Types.h"

// The stream format the formulas of some sliders use; zeros before the engine is initialised.
struct FxFormat {
  int rate;
  int channels;
};

struct FxSliderRow {
  int id;
  FxParamGroup group;
  int low, high;
  int tick;
  int selectionStart, selectionEnd;
  COLORREF channel;
  // Only a release of the mouse applies the position (the echo delay).
  bool appliesOnRelease;
  void (*apply)(FxSettingsRecord& r, int position, const FxFormat& f);
  int (*shown)(const FxSettingsRecord& r, const FxFormat& f);
};

struct FxSliderTable {
  const FxSliderRow* rows;
  std::size_t count;
  const FxSliderRow* Find(int id) const {
    for (std::size_t i = 0; i < count; ++i)
      if (rows[i].id == id) return &rows[i];
    return nullptr;
  }
  const FxSliderRow* begin() const { return rows; }
  const FxSliderRow* end() const { return rows + count; }
};

FxSliderTable ModulationSliders();
FxSliderTable DynamicsSliders();
FxSliderTable WahBassSliders();

// A count of interleaved samples for milliseconds of the format, and back; 0 for an unknown format.
int FxSamplesForMs(int ms, const FxFormat& f);
int FxMsForSamples(int samples, const FxFormat& f);
// The flanger's and chorus's sweep for a frequency position (at least 1), and back.
int FxSweepForPosition(int position, const FxFormat& f);
int FxPositionForSweep(int sweep, const FxFormat& f);
