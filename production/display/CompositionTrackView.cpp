#include "production/display/CompositionTrackView.h"

#include <algorithm>
#include <cstring>

#include "online/KeyDataFiles.h"

namespace {

void Repaint(mydrawview& view) {
  if (view.m_hWnd != nullptr) view.Invalidate();
}

}  // namespace

void CompositionTrackView::ShowTemplate(mydrawview& view, const CompositionTrack& track) {
  view.count = track.templateTables.Count();
  view.srcOffsets = track.templateTables.srcOffsets;
  view.srcOffsets.resize(static_cast<std::size_t>(view.count));
  view.pcmOffsets = track.templateTables.pcmOffsets;
  view.ldata = track.templateTables.left;
  view.rdata = track.templateTables.right;
  view.selStart = 0;
  view.selEnd = view.count - 1;
  view.SetTrackText(track.text.c_str());
  view.SetTrackPath(track.path.c_str());
  view.seconds = track.seconds;
  view.rate = track.rate;
  view.channels = track.channels;
  view.zoom = 1.0f;
}

void CompositionTrackView::ShowComposition(mydrawview& view, const CompositionDisplay& display) {
  const BlockTables& t = display.track;
  view.count = display.count;
  view.srcOffsets = t.srcOffsets;
  view.pcmOffsets = t.pcmOffsets;
  view.ldata = t.left;
  view.rdata = t.right;
  view.pcmBytes = display.pcmBytes;
  const int ranges = std::min(static_cast<int>(display.textRanges.size()), kMaxWaveTextRanges);
  for (int i = 0; i < ranges; ++i) {
    const TrackTextRange& from = display.textRanges[static_cast<std::size_t>(i)];
    WaveTextRange& to = view.textRanges[i];
    to.startBlock = from.startBlock;
    to.endBlock = from.endBlock;
    CopyText(to.text, sizeof to.text, from.text);
  }
  view.textRangeCount = ranges;
  view.SetScrollSizes(MM_TEXT, CSize(view.count + 20, 80));
  Repaint(view);
}

void CompositionTrackView::Clear(mydrawview& view) {
  view.count = 0;
  view.srcOffsets.clear();
  view.pcmOffsets.clear();
  view.ldata.clear();
  view.rdata.clear();
  Repaint(view);
}
