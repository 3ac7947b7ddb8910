// mpadec INPUT OUTPUT: decodes an MPEG audio file with the own decoder into raw signed 16-bit
// little-endian interleaved PCM.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/mpadec/MpaDecodeFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mpadec INPUT OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mpadec: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  const std::vector<mpadec::FrameSpan> frames = mpadec::CutFrames(file);
  static MpaFrameBatch batch;
  std::vector<std::uint8_t> pcm;
  const bool ok = mpadec::DecodeFrames(file, frames, 11, batch, pcm);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
  if (!out) {
    std::fprintf(stderr, "mpadec: cannot write %s\n", argv[2]);
    return 1;
  }
  if (!ok) {
    std::fprintf(stderr, "mpadec: the decoder refused %s\n", argv[1]);
    return 1;
  }
  return 0;
}
