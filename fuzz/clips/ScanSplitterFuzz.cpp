// The scan's frame splitter over any bytes: the first four are the reference header, the fifth
// picks the VBR kind and the read step. The byte-wise step takes only the start of the input a
// byte at a time: each feed may cut the whole carry again, and the scan itself never reads that
// finely.
#include <cstdint>

#include "clips/Mp3ScanSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static Mp3ScanSplitter splitter;
  splitter.Start(data, data[4] & 3);
  const int steps[] = {176, 384, 768, 1};
  const int step = steps[(data[4] >> 2) & 3];
  constexpr size_t kBytewiseEnd = 5 + 256;
  std::int64_t frames = 0;
  auto sink = [&frames](const std::uint8_t* frame, int length, std::int64_t at) {
    if (length <= 0 || length > Mp3ScanSplitter::kLongestFrame || at < 0) __builtin_trap();
    // Every byte of a frame handed out must be readable.
    frames += frame[0] + frame[length - 1];
  };
  for (size_t at = 5, n = 0; at < size; at += n) {
    const size_t wanted = step == 1 && at >= kBytewiseEnd ? 176 : static_cast<size_t>(step);
    n = size - at < wanted ? size - at : wanted;
    splitter.Feed(data + at, static_cast<int>(n), static_cast<std::int64_t>(at), sink);
  }
  splitter.Finish(sink);
  return 0;
}
