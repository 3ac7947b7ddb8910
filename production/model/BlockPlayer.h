// Where playback sends the composition's blocks: a player opened in the track's format that
// decodes each block of MPEG data and plays it.
#pragma once

#include <cstdint>

#include "audio/MixConversion.h"
#include "production/model/CompositionSegment.h"

class BlockPlayer {
 public:
  virtual ~BlockPlayer() = default;
  // False when the output cannot be opened.
  virtual bool Open(PcmFormat format) = 0;
  // One block of MPEG data of a segment.
  virtual void Play(const std::uint8_t* data, int bytes, const CompositionSegment& segment) = 0;
  // Any thread: the run stops; what is queued is dropped and a wait for room ends.
  virtual void Interrupt() = 0;
  // The end of the run: what is queued plays out unless the run was interrupted.
  virtual void Close() = 0;
};
