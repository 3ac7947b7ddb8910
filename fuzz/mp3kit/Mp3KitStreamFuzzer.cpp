// Feeds arbitrary bytes to a decoder-kit stream in uneven pieces and drains
// it through small output buffers.
#include <cstddef>
#include <cstdint>

#include "mp3kit/Mp3Ssc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MP3SSC_HANDLE stream = nullptr;
  if (Mp3SscCreate(&stream, 0, 0, 0, 0) != MP3SSC_OK) return 0;
  BYTE out[4608];
  std::size_t pos = 0;
  for (int rounds = 0; pos < size && rounds < 4096; ++rounds) {
    const int piece = static_cast<int>(size - pos < 1000 ? size - pos : 1 + data[pos] * 3);
    int consumed = 0;
    Mp3SscFeed(stream, data + pos, piece, &consumed);
    pos += consumed > 0 ? static_cast<std::size_t>(consumed) : static_cast<std::size_t>(piece);
    int produced = 0;
    const int capacity = 6 + static_cast<int>(data[pos % size]) * 17;
    while (Mp3SscDecode(stream, out, capacity < 4608 ? capacity : 4608, &produced) == MP3SSC_OK && produced > 0) {
    }
  }
  Mp3SscDestroy(stream);
  return 0;
}
