// What the previews of the clip pages share: the wave output of 36 blocks, the flags the page's
// buttons and slider share with the player's thread, and the run's start and end as the page sees
// them. A run starts on the page's thread (BeginRun), plays on its own thread and ends there
// (FinishRun); the page may stop it and wait for its end.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/Mp3StreamPlayer.h"
#include "pages/ClipPreviewPort.h"

class ClipPreview {
 public:
  static constexpr int kBlocks = 36;

  explicit ClipPreview(PreviewPort& port) : port_(port) {}
  virtual ~ClipPreview() = default;
  ClipPreview(const ClipPreview&) = delete;
  ClipPreview& operator=(const ClipPreview&) = delete;

  // Page's thread, before the run's thread starts: false while a run is under way. Raises the
  // playing flag here, so a stop given before the run's loop begins holds.
  bool BeginRun();
  // The run's thread, after its body returned (or the page's, when the thread did not start).
  void FinishRun();
  // From BeginRun until FinishRun.
  bool IsRunning() const { return running_; }
  // While the run's loop plays; clearing it (Stop) ends the run after the piece in hand.
  bool IsPlaying() const { return player_.m_bPlaying == 1; }
  void Stop() { player_.m_bPlaying = 0; }
  // Stops the run and waits until its thread has ended, serving what that thread sends to the
  // calling thread meanwhile.
  void StopAndWait();

  void SetVolume(double factor) { volume_ = factor; }
  double Volume() const { return volume_; }

  // Set while the user drags the position slider: the player leaves slider and texts alone.
  std::atomic<std::uint8_t> dragging{0};
  // A position the player jumps to before its next piece; 0 = none.
  std::atomic<std::uint32_t> seekRequest{0};

 protected:
  static WAVEFORMATEX Pcm16Format(int rate, int channels);
  // The status line, from a printf format.
  void ShowText(const char* format, ...) __attribute__((format(printf, 2, 3)));

  PreviewPort& port_;
  Mp3StreamPlayer player_{kBlocks};
  std::atomic<double> volume_{1.0};

 private:
  std::atomic<bool> running_{false};
};
