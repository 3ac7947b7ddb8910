// Writes the composition into the editing page's waveform view: the loaded template's track, the
// track rebuilt from the segments with a labelled stretch per segment, and the emptied track. The
// view owns what it is given; everything runs on the window thread.
#pragma once

#include "production/model/CompositionDisplay.h"
#include "production/model/CompositionTrack.h"
#include "production/waveview/mydrawview.h"

class CompositionTrackView {
 public:
  // A template was loaded: its facts and blocks, zoom 1 and the whole track selected.
  static void ShowTemplate(mydrawview& view, const CompositionTrack& track);
  // The joined track of the segments, with scroll sizes (count + 20, 80); repaints a view that
  // has its window.
  static void ShowComposition(mydrawview& view, const CompositionDisplay& display);
  // The view's blocks let go (count 0).
  static void Clear(mydrawview& view);
};
