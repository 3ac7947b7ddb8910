// The walk of playback and generation over the segments, block by block: it waits while the run
// is paused, ends when the run flag is cleared, moves the view's cursor with every block and
// shows the time in the status line every 19 blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "production/model/CompositionEvents.h"
#include "production/model/CompositionSegment.h"
#include "production/model/CompositionTrack.h"

// Which run walks: its status texts differ.
enum class WalkKind { kPlayback, kGeneration };

class CompositionWalk {
 public:
  using BlockSink = std::function<void(const std::uint8_t* data, int bytes, const CompositionSegment& segment)>;

  // pcmOffsets: the joined track's PCM offsets, for the time shown.
  CompositionWalk(CompositionEvents& events, const CompositionTrack& track, std::vector<std::int32_t> pcmOffsets,
                  WalkKind kind);

  // False when the run was stopped before the last block.
  bool Walk(const std::vector<CompositionSegment>& segments, const BlockSink& sink);

  static constexpr int kProgressEvery = 19;

 private:
  // False when the run ends while paused.
  bool WaitWhilePaused();
  void Passed();
  void ClipStarts();

  CompositionEvents& events_;
  const CompositionTrack& track_;
  std::vector<std::int32_t> pcmOffsets_;
  WalkKind kind_;
  int running_ = 0;
  int lastShown_ = -1;
};
