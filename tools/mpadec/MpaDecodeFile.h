// Decodes an MPEG audio file with the own decoder, the way the system's callers do: cut into
// whole frames, reset, open with the first frame, batches of up to 31 frames, free.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/MpaDecoder.h"
#include "audio/MpaFrameCutter.h"

namespace mpadec {

using FrameSpan = MpaFrameSpan;

// Frames in file order, as the decoder takes them (see MpaCutFrames).
inline std::vector<FrameSpan> CutFrames(const std::vector<std::uint8_t>& file) {
  return MpaCutFrames(file.data(), file.size(), MpaFrameRule::kDecodable);
}

// Decodes the frames on one slot; returns false when the decoder refused the stream or a batch.
inline bool DecodeFrames(const std::vector<std::uint8_t>& file, const std::vector<FrameSpan>& frames,
                         int slot, MpaFrameBatch& batch, std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  if (frames.empty()) return false;
  MpaDecReset(slot);
  std::uint8_t first[kMpaBatchFrameBytes + 64] = {};
  std::memcpy(first, file.data() + frames[0].offset, std::min<std::size_t>(frames[0].bytes, sizeof(first)));
  if (MpaDecOpen(slot, first) != 0) return false;
  constexpr int kPerBatch = 31;
  std::vector<std::uint8_t> out(kPerBatch * 4608 + 1);
  bool ok = true;
  for (std::size_t i = 0; i < frames.size() && ok; i += kPerBatch) {
    const int count = static_cast<int>(std::min<std::size_t>(kPerBatch, frames.size() - i));
    for (int k = 0; k < count; ++k) {
      MpaFrameBatchEntry& e = batch.entries[k];
      const FrameSpan& f = frames[i + k];
      const int n = std::min(f.bytes, kMpaBatchFrameBytes);
      std::memcpy(e.data, file.data() + f.offset, n);
      std::memset(e.data + n, 0, kMpaBatchFrameBytes - n);
      e.length = n;
    }
    const int got = MpaDecDecodeFrames(slot, &batch, count, out.data(), static_cast<int>(out.size()));
    if (got < 0) {
      ok = false;
      break;
    }
    pcm.insert(pcm.end(), out.begin(), out.begin() + got);
  }
  MpaDecFree(slot);
  return ok;
}

}  // namespace mpadec
