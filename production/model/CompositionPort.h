// What the composition tells the windows of the editing page. The composition's workers never
// touch a window or the composition: they queue what they have and call Wake, and the window
// thread then runs AdVoiceComposition::ProcessEvents, which applies their results and calls the
// other operations here. All but Wake run on the window thread.
#pragma once

#include <string>

#include "platform/base/Types.h"
#include "production/model/CompositionDisplay.h"
#include "production/model/CompositionTrack.h"

enum class GenerationOutcome {
  kCompleted,  // the voice file is written whole
  kCancelled,  // stopped by the user: no file
  kFailed,     // the encoder or the output file failed: no file
};

class CompositionPort {
 public:
  virtual ~CompositionPort() = default;

  // Any thread: the window thread is to call ProcessEvents. It posts and never waits for the window
  // thread, which may itself be waiting for a worker.
  virtual void Wake() = 0;

  // The status line of the page.
  virtual void ShowStatus(const std::string& text) = 0;
  // The playback cursor of the waveform view.
  virtual void MoveCursor(int block) = 0;
  // A template was loaded: the waveform view takes the track's facts, zoom 1 and the whole track
  // as its selection.
  virtual void TrackLoaded(const CompositionTrack& track) = 0;
  // The waveform view lets its blocks go (its count becomes 0).
  virtual void TrackCleared() = 0;
  // The displays rebuilt from the segments: the waveform view's track and text ranges, the
  // advertisement text with its colours and ranges, the status line and the key-word view's layout.
  virtual void ShowDisplay(const CompositionDisplay& display) = 0;
  // Playback has ended: the play button shows "播放" again.
  virtual void PlaybackEnded() = 0;
  // A generation has ended; only a completed one has a file at outputPath to be handed on. Called
  // after the events taken with it are applied and before the hub hears the result, so a completed
  // voice is to be handed on here.
  virtual void GenerationEnded(GenerationOutcome outcome, const std::string& outputPath) = 0;
  // The main window hears a private notice (code and detail from common/PrivateNotify.h) and has
  // handled it when this returns.
  virtual void NotifyMainWindow(WPARAM code, LPARAM detail) = 0;
};
