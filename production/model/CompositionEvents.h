// What the composition's workers hand to the window thread, and the flags they share with it. The
// workers and the composition each hold it, so a worker that outlives the composition still has
// it; once the composition is gone, what the worker hands over is dropped.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

class BlockPlayer;
class CompositionPort;

struct CompositionEvent {
  enum class Kind {
    kStatus,              // text
    kCursor,              // a: block
    kSlotClipStored,      // a: record, b: segment, c: kind (the template loader's download)
    kChosenClipStored,    // a: segment, b: record
    kInsertedClipStored,  // a: record, b: position, c: kind
    kSegmentClipStored,   // a: segment (the download of a segment's missing clip)
    kFetchesEnded,        // a: clips loaded by the downloads of the segments' clips
    kPlaybackEnded,
    kGenerationEnded,     // a: GenerationOutcome, text: output path
    kJobEnded,
  };
  explicit CompositionEvent(Kind k, int first = 0, int second = 0, int third = 0, std::string words = {})
      : kind(k), a(first), b(second), c(third), text(std::move(words)) {}

  Kind kind = Kind::kStatus;
  int a = 0;
  int b = 0;
  int c = 0;
  std::string text;
  // The composition's reset count when the job started: what a download stored for a
  // composition that has since been reset or reloaded is not applied.
  int epoch = 0;
};

class CompositionEvents {
 public:
  explicit CompositionEvents(CompositionPort* port) : port_(port) {}

  // Any thread.
  void Post(CompositionEvent event);
  void Status(std::string text) { Post(CompositionEvent(CompositionEvent::Kind::kStatus, 0, 0, 0, std::move(text))); }
  void Cursor(int block) { Post(CompositionEvent(CompositionEvent::Kind::kCursor, block)); }
  void JobEnded() { Post(CompositionEvent(CompositionEvent::Kind::kJobEnded)); }

  // Window thread.
  std::deque<CompositionEvent> Take();
  // The composition is gone: later events are dropped and the run stops.
  void Detach();

  // The run of the page (playback or generation) and its pause; the window thread writes them and
  // the run polls them once per block.
  std::atomic<bool> run{false};
  std::atomic<bool> pause{false};

  // The player of a running playback, so that a stop reaches it while it waits for room.
  void SetPlayer(BlockPlayer* player);
  void InterruptPlayer();

 private:
  std::mutex mutex_;
  std::deque<CompositionEvent> events_;
  CompositionPort* port_;
  std::mutex playerMutex_;
  BlockPlayer* player_ = nullptr;
};
