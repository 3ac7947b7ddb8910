// A track of the mix session with the levels its view draws: the built mix, or the voice whose
// tables the session makes anew.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/TrackSnapshot.h"

struct MixTrack {
  TrackSnapshot track;
  std::vector<std::int16_t> levelL;
  std::vector<std::int16_t> levelR;  // 0 for mono
};

// The music and voice selections (start and end block of each) the mix was last built from.
struct MixSelections {
  int musicStart = 0;
  int voiceStart = 0;
  int musicEnd = 0;
  int voiceEnd = 0;
};
