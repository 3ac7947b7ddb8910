// What the mix page's playback and encoding runs read and move: the finished mix in the page's
// view, the flags the page's buttons set while a run goes on, and the page's controls. The page
// serves the port; the runs call it from their own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

class Mp3StreamPlayer;

// The mix as the view holds it. Each offset table has count entries: where each block begins.
struct MixTrack {
  const std::uint8_t* pcm = nullptr;
  int pcmBytes = 0;
  int rate = 0;
  int channels = 0;
  int seconds = 0;
  int count = 0;
  const std::int32_t* srcOffsets = nullptr;
  const std::int32_t* pcmOffsets = nullptr;
  int selStart = 0;

  // Something to play or encode: PCM, and seconds, rate and channels of at least 1.
  bool Playable() const {
    return pcm != nullptr && pcmBytes > 0 && seconds >= 1 && rate >= 1 && channels >= 1;
  }
  int BytesPerSecond() const { return rate * channels * 2; }
  // The byte offset at which block b ends, in one of the two tables.
  int BlockEnd(const std::int32_t* table, int b) const {
    return b + 1 < count && table != nullptr ? table[b + 1] : pcmBytes;
  }
};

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
  // False when the page has no view.
  virtual bool Track(MixTrack* track) = 0;
  virtual Mp3StreamPlayer& Player() = 0;
  // The file the main window named for this encoding.
  virtual std::string EncodeTarget() = 0;
  // False when the server forces an upgrade (already reported to the main window).
  virtual bool EncodingAllowed() = 0;

  virtual void ShowStatus(const char* text) = 0;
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
