// What the mix page's playback and encoding runs read and move: the finished mix in the page's
// view, the flags the page's buttons set while a run goes on, and the page's controls. The page
// serves the port; the runs call it from their own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "audio/TrackSnapshot.h"
#include "platform/Platform.h"

class Mp3StreamPlayer;

// Shared without a lock between the page (GUI thread) and the run: each is written by one side
// and read by the other; the run takes the seek request and clears it.
struct MixRunFlags {
  std::atomic<BYTE> running{0};
  std::atomic<BYTE> paused{0};
  std::atomic<BYTE> dragging{0};  // the user drags the position slider
  std::atomic<int> seekRequest{0};  // a PCM offset to continue from; > 0 means pending
  std::atomic<int> currentBlock{0};
  std::atomic<int> lastBlock{0};
};

class MixRunPort {
 public:
  virtual ~MixRunPort() = default;

  virtual MixRunFlags& Flags() = 0;
  // The mix the run reads, shared with the page's view; false when the page has no view.
  virtual bool Track(TrackSnapshot* track) = 0;
  virtual Mp3StreamPlayer& Player() = 0;
  // The file the main window named for this encoding.
  virtual std::string EncodeTarget() = 0;
  // False when the server forces an upgrade (already reported to the main window).
  virtual bool EncodingAllowed() = 0;

  virtual void ShowStatus(const char* text) = 0;
  // The running position's text; a page may drop it while the run is paused, when it arrives after
  // the pause's own text.
  virtual void ShowProgress(const char* text) { ShowStatus(text); }
  virtual void SetPositionRange(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  // The parameter sliders and edit boxes and the mix button; the play button too when asked.
  virtual void EnableRunControls(bool enable, bool playButtonToo) = 0;
  // The play button's caption: "暂停" while a playback plays, else "播放".
  virtual void ShowPlayCaption(bool playing) = 0;
  // PN_VIEW_CURSOR to the view.
  virtual void MoveCursor(int block) = 0;
  // WM_PRIVATE_NOTIFY to the main window; returns when it has been handled.
  virtual void NotifyMain(WPARAM code, LPARAM detail) = 0;
};
