// The voice clip page's preview: plays the decoded PCM that the page loaded into its waveform view,
// from the first byte to the last whatever the selection, in pieces of 8192 bytes. While the voice
// adjustment window is shown each piece passes through the voice adjustment first, so changes made
// there are heard as the clip plays. The run moves the view's cursor, the position slider and the
// status line, and keeps the page's other buttons off while it lasts.
#pragma once

#include <atomic>

#include "pages/ClipPreview.h"

class VoiceClipPreview : public ClipPreview {
 public:
  static constexpr int kPiece = 8192;

  using ClipPreview::ClipPreview;

  // The run (the page's playback thread): -1 when the track holds nothing to play, else 0.
  int Run(const PreviewTrack& track);

  // The cursor search runs from the cursor block up to, not including, the last block; seeks and
  // the selection notices move them too.
  std::atomic<int> cursorBlock{0};
  std::atomic<int> lastBlock{0};

 private:
  void PlayPieces(const PreviewTrack& t);
  void FollowPosition(const PreviewTrack& t, std::int64_t position);

  int lastTextBlock_ = -1;
};
