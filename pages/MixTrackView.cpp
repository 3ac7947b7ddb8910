/*
 * Copies a built mix's block tables, levels and selection, and optionally its PCM and format, into
 * a waveform view's members. ShowMixTrack sets the PCM and format and then calls ShowMixTables for
 * the rest.
 */
#include "pages/MixTrackView.h"

#include "production/waveview/mydrawview.h"

void ShowMixTables(mydrawview& view, const MixTrack& t) {
  const TrackSnapshot& track = t.track;
  view.srcOffsets = track.srcOffsets;
  view.pcmOffsets = track.pcmOffsets;
  view.ldata = t.levelL;
  view.rdata = t.levelR;
  view.count = track.count;
  view.selStart = track.selStart;
  view.selEnd = track.selEnd;
  // A zoom of 0 or below counts as 1, which keeps the division defined: 1000 blocks at zoom 2 give
  // a scroll width of 520.
  const float zoom = view.zoom > 0 ? view.zoom : 1.0f;
  view.SetScrollSizes(MM_TEXT, CSize(static_cast<int>(view.count / zoom) + 20, 80));
}

void ShowMixTrack(mydrawview& view, const MixTrack& t) {
  const TrackSnapshot& track = t.track;
  view.pcm = track.pcm;
  view.pcmBytes = track.pcmBytes;
  view.rate = track.rate;
  view.channels = track.channels;
  view.seconds = track.seconds;
  view.samplesPerBlock = track.samplesPerBlock;
  ShowMixTables(view, t);
}
