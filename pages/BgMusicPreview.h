// The background-music page's preview: plays the part of the shown clip between the selection's
// start and end blocks through the wave output, reading the clip's file as it goes. A WAV clip's
// samples are read from behind its header (8-bit samples widened to 16 bits); an MP3 clip is cut
// into frames and decoded by the own decoder (MPEG-1) or the decoder kit (MPEG-2 and 2.5). The
// run moves the view's cursor, the position slider and the status line; the page's buttons pause,
// stop and seek it through the shared flags.
#pragma once

#include <atomic>
#include <cstdint>

#include "pages/ClipPreview.h"

class BgMusicPreview : public ClipPreview {
 public:
  using ClipPreview::ClipPreview;

  // The run (the page's playback thread): -1 when there is nothing to play or the file does not
  // open, -3 when it does not open once the output is open, else 0.
  int Run(const PreviewTrack& track);

  // Page's thread: the run claimed as ClipPreview::BeginRun does, not paused; a pause given from
  // then on holds for the run.
  bool BeginRun();
  // Page's thread, while playing: the new paused state.
  bool TogglePause() { return paused ^= 1; }

  std::atomic<std::uint8_t> paused{0};
  // The block the cursor stands on (a seek moves it) and the last block to play.
  std::atomic<int> playStartBlock{0};
  std::atomic<int> playEndBlock{0};

 private:
  enum class Outcome { kPlayed, kNotMpeg, kNoFile };
  Outcome PlayWav(const PreviewTrack& t, int first, int last);
  Outcome PlayMp3(const PreviewTrack& t, int first, int last);
  // Before a loop: the flags, the blocks and the slider for a run over first .. last.
  void StartLoop(const PreviewTrack& t, int first, int last);
  // After each piece: the cursor to the first block that begins past the position, a text now and
  // then, and the slider.
  void FollowPosition(const PreviewTrack& t, std::int64_t position, bool textWithPath);
  void ClearFlags();

  int lastTextBlock_ = -1;
  std::int64_t base_ = 0;  // source offset of the run's first block
};
