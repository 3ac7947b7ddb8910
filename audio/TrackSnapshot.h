// A track as a run reads it: the PCM and block tables of a waveform view, shared with the view,
// and the facts that describe them. A run holds its snapshot for as long as it lasts; when the
// view replaces or frees its track meanwhile, the run goes on reading what it was given.
#pragma once

#include <cstdint>

#include "audio/SharedBuffer.h"

struct TrackSnapshot {
  SharedBuffer<std::uint8_t> pcm;         // 16-bit PCM
  SharedBuffer<std::int32_t> srcOffsets;  // where each block begins in the source
  SharedBuffer<std::int32_t> pcmOffsets;  // where each block begins in the PCM
  int pcmBytes = 0;  // at most pcm.size()
  int count = 0;     // blocks, at most the entries of both tables
  int rate = 0;
  int channels = 0;
  int seconds = 0;
  int samplesPerBlock = 0;
  int selStart = 0;
  int selEnd = 0;

  // Something to play or encode: PCM, and seconds, rate and channels of at least 1.
  bool Playable() const {
    return pcmBytes > 0 && static_cast<std::size_t>(pcmBytes) <= pcm.size() && seconds >= 1 && rate >= 1 &&
           channels >= 1;
  }
  int BytesPerSecond() const { return rate * channels * 2; }
  // The byte offset at which block b ends, in one of the two tables.
  int BlockEnd(const SharedBuffer<std::int32_t>& table, int b) const {
    return b + 1 < count && b + 1 < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(b) + 1] : pcmBytes;
  }
};
