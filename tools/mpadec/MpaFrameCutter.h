// Cuts an MPEG audio file into whole frames and decodes them with the own decoder, the way the
// system's callers do: reset, open with the first frame, batches of up to 31 frames, free.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/MpaDecoder.h"

namespace mpadec {

struct FrameSpan {
  std::size_t offset;
  int bytes;
};

// Frames in file order: a header that parses and whose frame fits in the file; bytes between
// frames (tags, garbage) are skipped.
inline std::vector<FrameSpan> CutFrames(const std::vector<std::uint8_t>& file) {
  std::vector<FrameSpan> frames;
  std::size_t pos = 0;
  if (file.size() >= 10 && std::memcmp(file.data(), "ID3", 3) == 0) {
    pos = 10 + ((std::size_t{file[6]} & 0x7F) << 21 | (std::size_t{file[7]} & 0x7F) << 14 |
                (std::size_t{file[8]} & 0x7F) << 7 | (std::size_t{file[9]} & 0x7F));
  }
  while (pos + 4 <= file.size()) {
    MpaFrameHeader h;
    if (!MpaParseHeader(file.data() + pos, &h)) {
      ++pos;
      continue;
    }
    const int bytes = MpaFrameBytes(h, h.bitrateIndex, h.sampleRate, h.padding != 0);
    if (bytes < 4 || pos + bytes > file.size()) break;
    frames.push_back({pos, bytes});
    pos += bytes;
  }
  return frames;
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
