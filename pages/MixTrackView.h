// The mix session's tracks in waveform views: the built mix in the mix page's view, and the voice's
// new tables in the voice's view.
#pragma once

#include "mixsession/MixTrack.h"

class mydrawview;

// Block tables, levels, block count and selection; the scroll size follows the view's zoom.
void ShowMixTables(mydrawview& view, const MixTrack& t);
// The PCM and its format too, sharing the track's buffers.
void ShowMixTrack(mydrawview& view, const MixTrack& t);
