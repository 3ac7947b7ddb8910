// The produced-advertisement page's playback: plays the decoded PCM of the shown advertisement from
// its first byte to its last, in pieces of 8192 bytes scaled by the voice gain, moves the view's
// cursor and now and then tells the position. The page's buttons pause and stop it through flags.
// A run starts on the page's thread (BeginRun), plays on its own thread and ends there.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/Mp3StreamPlayer.h"
#include "audio/TrackSnapshot.h"

// Called on the run's thread.
class AdPlaybackPort {
 public:
  virtual ~AdPlaybackPort() = default;
  virtual void ShowStatus(const char* text) = 0;
  // PN_VIEW_CURSOR to the view.
  virtual void MoveCursor(int block) = 0;
  // The play button: "暂停" while playing and not paused, else "播放".
  virtual void ShowPlaying(bool playing) = 0;
  // The program's busy state, on while the run plays.
  virtual void SetBusy(bool busy) = 0;
};

class AdPlayback {
 public:
  static constexpr int kBlocks = 36;
  static constexpr int kPiece = 8192;

  explicit AdPlayback(AdPlaybackPort& port) : port_(port) {}
  AdPlayback(const AdPlayback&) = delete;
  AdPlayback& operator=(const AdPlayback&) = delete;

  // Page's thread, before the run's thread starts: false while a run is under way.
  bool BeginRun();
  // Page's thread: the run's thread did not start after all.
  void AbandonRun() { running_ = false; }
  // The run's thread: -1 when the track holds nothing to play, -11 when the output does not open,
  // else 0. The run is over when it returns.
  int Run(const TrackSnapshot& track);
  bool IsRunning() const { return running_; }
  bool IsPaused() const { return paused_ != 0; }
  // Page's thread, while running: the new paused state.
  bool TogglePause() { return (paused_ ^= 1) != 0; }
  // Ends the run after the piece in hand; what is queued is not played out.
  void Stop() { player_.m_bPlaying = 0; }
  // Stops the run and waits until it has ended, serving what its thread sends meanwhile.
  void StopAndWait();

  // The voice factor of the mix (10^(dB/20)); applies from the next piece on.
  void SetGain(double factor) { gain_ = factor; }
  double Gain() const { return gain_; }

 private:
  void PlayPieces(const TrackSnapshot& t);
  void FollowPosition(const TrackSnapshot& t, std::int64_t position);

  AdPlaybackPort& port_;
  Mp3StreamPlayer player_{kBlocks};
  std::atomic<double> gain_{1.0};
  std::atomic<std::uint8_t> paused_{0};
  std::atomic<bool> running_{false};
  // Where the next cursor search starts, where it ends, and the block of the last text.
  int cursorBlock_ = 0;
  int lastBlock_ = 0;
  int lastTextBlock_ = -1;
};
