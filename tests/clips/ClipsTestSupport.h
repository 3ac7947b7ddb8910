// Scratch folders and small files for the clip data tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/MpaFrameCutter.h"
#include "tests/platform/TempFolder.h"

namespace clipstest {

using ScratchFolder = TempFolder;

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector, because both
// stream iterators are then at end from the start.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ofstream truncates an existing file, so the result holds only `bytes`; a failed open or
// write is not reported.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends the low `bytes` bytes of v, least significant first: v = 0x1234 with bytes = 2 appends
// 0x34 then 0x12.
inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Appends the characters of text without its terminating zero, so "RIFF" adds exactly four bytes.
inline void PutText(std::vector<std::uint8_t>& out, const char* text) {
  while (*text != '\0') out.push_back(static_cast<std::uint8_t>(*text++));
}

// A canonical WAV file's header: RIFF, WAVEfmt with a 16-byte record, data.
inline std::vector<std::uint8_t> WavHeaderBytes(int rate, int channels, int bits, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> h;
  PutText(h, "RIFF");
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk
  // and 8 of the data chunk header make 36, plus the samples.
  PutLe(h, dataBytes + 36, 4);
  PutText(h, "WAVEfmt ");
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);
  PutLe(h, static_cast<std::uint32_t>(channels), 2);
  PutLe(h, static_cast<std::uint32_t>(rate), 4);
  // Bytes per second: 44100 Hz, 2 channels and 16 bits give 44100 * 2 * 16 / 8 = 176400.
  PutLe(h, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLe(h, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLe(h, static_cast<std::uint32_t>(bits), 2);
  PutText(h, "data");
  PutLe(h, dataBytes, 4);
  return h;
}

// Output goes through a POSIX shell redirect; true only when the command exits with status 0.
inline bool RunTool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace clipstest

namespace clipstest {

// Start and length of every frame from `from` to the end of the data.
inline std::vector<std::pair<int, int>> WalkFrames(const std::vector<std::uint8_t>& mp3, int from) {
  std::vector<std::pair<int, int>> frames;
  for (const MpaFrameSpan& f : MpaCutFrames(mp3.data() + from, mp3.size() - static_cast<std::size_t>(from),
                                            MpaFrameRule::kLayer3)) {
    // MpaCutFrames sees the buffer from `from` onward, so its offsets are shifted back by `from`
    // to positions in the whole buffer.
    frames.emplace_back(static_cast<int>(f.offset) + from, f.bytes);
  }
  return frames;
}

}  // namespace clipstest
