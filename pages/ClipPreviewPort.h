// What a clip page's preview reads of the shown clip and what it shows on the page while it plays.
#pragma once

#include <cstdint>
#include <string>

#include "audio/TrackSnapshot.h"

// The clip a preview plays: the page's waveform view's track, shared with the view when a run
// starts (WAV source offsets count from the first sample byte), and the clip's file.
struct PreviewTrack : TrackSnapshot {
  std::string path;       // the clip's file, whole (the view's copy may be cut)
  std::string shownPath;  // the view's copy, as the texts show it
  bool wav = false;
  int wavBits = 16;                // WAV: 8 or 16 bits per sample
  std::int64_t wavDataOffset = 44;  // WAV: where the samples begin in the file (behind a plain header)
  std::int64_t wavDataBytes = 0;    // WAV: bytes of samples
};

// Called on the player's thread.
class PreviewPort {
 public:
  virtual ~PreviewPort() = default;
  virtual void ShowStatus(const char* text) = 0;
  // A running position text: the page drops it when it arrives after a pause.
  virtual void ShowProgress(const char* text) { ShowStatus(text); }
  virtual void SetSliderRange(int maximum) = 0;
  virtual void SetSliderPos(int position) = 0;
  // The view's playback cursor (PN_VIEW_CURSOR).
  virtual void MoveCursor(int block) = 0;
  // The play button: "暂停" with the pause icon while playing, "播放" with the play icon otherwise.
  virtual void ShowPlaying(bool playing) = 0;
  // The buttons a run disables and enables again.
  virtual void EnableRunButtons(bool running) = 0;
  // The program's busy state, on for the length of the run's loop.
  virtual void SetBusy(bool busy) = 0;
  // PN_RUN_ENDED to the main window.
  virtual void RunEnded() = 0;
};
