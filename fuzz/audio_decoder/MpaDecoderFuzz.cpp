// Fuzzes the decoder over whole streams: the input is cut into frames either at headers (as the
// callers do) or into slices of arbitrary length, opened with its first piece and decoded in
// batches with a capacity taken from the input; and mpadec's streaming decoder takes the same
// input in pieces of a length taken from the input.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/mpadec/MpaDecodeFile.h"
#include "tools/mpadec/MpaStreamDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int mode = data[0];
  const int capacityKnob = data[1];
  const std::vector<std::uint8_t> file(data + 2, data + size);

  std::vector<mpadec::FrameSpan> pieces;
  if (mode & 1) {
    pieces = mpadec::CutFrames(file);
  } else {
    const int slice = 1 + (mode >> 1) * 13;
    for (std::size_t pos = 0; pos < file.size(); pos += slice)
      pieces.push_back({pos, static_cast<int>(std::min<std::size_t>(slice, file.size() - pos))});
  }
  if (pieces.empty()) return 0;

  static MpaFrameBatch batch;
  std::uint8_t first[kMpaBatchFrameBytes] = {};
  std::memcpy(first, file.data() + pieces[0].offset, std::min(pieces[0].bytes, kMpaBatchFrameBytes));
  MpaStreamInfo info;
  MpaDecParseFrame(11, first, 0, &info, 1);

  MpaDecReset(11);
  if (MpaDecOpen(11, first) == 0) {
    const int capacity = capacityKnob == 255 ? 32 * 4608 + 1 : capacityKnob * 577;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(capacity) + 1);
    for (std::size_t i = 0; i < pieces.size(); i += 31) {
      const int count = static_cast<int>(std::min<std::size_t>(31, pieces.size() - i));
      for (int k = 0; k < count; ++k) {
        const mpadec::FrameSpan& f = pieces[i + k];
        MpaFrameBatchEntry& e = batch.entries[k];
        const int n = std::min(f.bytes, kMpaBatchFrameBytes);
        std::memcpy(e.data, file.data() + f.offset, n);
        std::memset(e.data + n, 0, kMpaBatchFrameBytes - n);
        e.length = n;
      }
      MpaDecDecodeFrames(11, &batch, count, out.data(), capacity);
    }
  }
  MpaDecFree(11);

  {
    mpadec::MpaStreamDecoder decoder(11, [](const std::uint8_t*, std::size_t) {});
    const std::size_t piece = 1 + static_cast<std::size_t>(capacityKnob) * 37;
    bool fed = true;
    for (std::size_t pos = 0; pos < file.size() && fed; pos += piece)
      fed = decoder.Feed(file.data() + pos, std::min(piece, file.size() - pos));
    decoder.Finish();
  }
  return 0;
}
