// What a clip page's preview reads of the shown clip and what it shows on the page while it plays.
#pragma once

#include <cstdint>
#include <string>

// The clip a preview plays, copied from the page's waveform view when a run starts. The tables and
// the PCM stay the view's: the page keeps the view while the run lasts.
struct PreviewTrack {
  std::string path;       // the clip's file, whole (the view's copy may be cut)
  std::string shownPath;  // the view's copy, as the texts show it
  bool wav = false;
  int wavBits = 16;               // WAV: 8 or 16 bits per sample
  std::int64_t wavDataBytes = 0;  // WAV: bytes of samples after the 44-byte header
  int seconds = 0;
  int rate = 0;
  int channels = 0;
  int count = 0;
  int selStart = 0;
  int selEnd = 0;
  const std::int32_t* srcOffsets = nullptr;  // count entries; WAV: from the first sample byte
  const std::int32_t* pcmOffsets = nullptr;  // count entries, into 16-bit PCM
  const std::uint8_t* pcm = nullptr;         // the decoded clip, 16-bit
  int pcmBytes = 0;
};

// Called on the player's thread.
class PreviewPort {
 public:
  virtual ~PreviewPort() = default;
  virtual void ShowStatus(const char* text) = 0;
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
