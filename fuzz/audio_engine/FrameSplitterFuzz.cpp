#include <cstdint>
#include <memory>

#include "audio/Mp3FrameSplitter.h"

namespace {

void Sink(void* context, const std::uint8_t* frame, int length, bool) {
  auto* sum = static_cast<unsigned*>(context);
  *sum += frame[0] + frame[length - 1];
}

}  // namespace

// The first two bytes choose the VBR kind and the chunk size; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int vbrKind = data[0] & 1;
  int chunk = 1 + data[1] * 8;
  data += 2;
  size -= 2;
  auto splitter = std::make_unique<Mp3FrameSplitter>();
  unsigned sum = 0;
  for (size_t at = 0; at < size; at += static_cast<size_t>(chunk)) {
    size_t n = size - at < static_cast<size_t>(chunk) ? size - at : static_cast<size_t>(chunk);
    splitter->Feed(data + at, static_cast<int>(n), vbrKind, &Sink, &sum);
  }
  return static_cast<int>(sum & 0);
}
