// mpadec INPUT OUTPUT: decodes an MPEG audio file with the own decoder into raw signed 16-bit
// little-endian interleaved PCM, reading and writing as it goes.
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/mpadec/MpaStreamDecoder.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mpadec INPUT OUTPUT\n");
    return 2;
  }
  File in(std::fopen(argv[1], "rb"));
  if (!in) {
    std::fprintf(stderr, "mpadec: cannot read %s\n", argv[1]);
    return 1;
  }
  File out(std::fopen(argv[2], "wb"));
  if (!out) {
    std::fprintf(stderr, "mpadec: cannot write %s\n", argv[2]);
    return 1;
  }
  bool written = true;
  mpadec::MpaStreamDecoder decoder(11, [&](const std::uint8_t* pcm, std::size_t bytes) {
    written = written && std::fwrite(pcm, 1, bytes, out.get()) == bytes;
  });
  std::vector<std::uint8_t> chunk(1 << 16);
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
    if (got > 0 && !decoder.Feed(chunk.data(), got)) ok = false;
    if (!ok || got < chunk.size()) break;
  }
  if (std::ferror(in.get())) {
    std::fprintf(stderr, "mpadec: cannot read %s\n", argv[1]);
    return 1;
  }
  if (ok) ok = decoder.Finish();
  written = written && std::fflush(out.get()) == 0;
  if (!written) {
    std::fprintf(stderr, "mpadec: cannot write %s\n", argv[2]);
    return 1;
  }
  if (!ok) {
    std::fprintf(stderr, "mpadec: the decoder refused %s\n", argv[1]);
    return 1;
  }
  return 0;
}
