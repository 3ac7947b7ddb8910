// The scan's frame splitter over any bytes: the first four are the reference header, the fifth
// picks the VBR kind and the read step.
#include <cstdint>

#include "clips/Mp3ScanSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static Mp3ScanSplitter splitter;
  splitter.Start(data, data[4] & 3);
  const int steps[] = {176, 384, 768, 1};
  const int step = steps[(data[4] >> 2) & 3];
  std::int64_t frames = 0;
  auto sink = [&frames](const std::uint8_t* frame, int length, std::int64_t at) {
    if (length <= 0 || length > Mp3ScanSplitter::kLongestFrame || at < 0) __builtin_trap();
    // Every byte of a frame handed out must be readable.
    frames += frame[0] + frame[length - 1];
  };
  for (size_t at = 5; at < size; at += static_cast<size_t>(step)) {
    const size_t n = size - at < static_cast<size_t>(step) ? size - at : static_cast<size_t>(step);
    splitter.Feed(data + at, static_cast<int>(n), static_cast<std::int64_t>(at), sink);
  }
  splitter.Finish(sink);
  return 0;
}
