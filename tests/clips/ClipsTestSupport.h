// Scratch folders and small files for the clip data tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/TempFolder.h"

namespace clipstest {

using ScratchFolder = TempFolder;

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void PutText(std::vector<std::uint8_t>& out, const char* text) {
  while (*text != '\0') out.push_back(static_cast<std::uint8_t>(*text++));
}

// A canonical WAV file's header: RIFF, WAVEfmt with a 16-byte record, data.
inline std::vector<std::uint8_t> WavHeaderBytes(int rate, int channels, int bits, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> h;
  PutText(h, "RIFF");
  PutLe(h, dataBytes + 36, 4);
  PutText(h, "WAVEfmt ");
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);
  PutLe(h, static_cast<std::uint32_t>(channels), 2);
  PutLe(h, static_cast<std::uint32_t>(rate), 4);
  PutLe(h, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLe(h, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLe(h, static_cast<std::uint32_t>(bits), 2);
  PutText(h, "data");
  PutLe(h, dataBytes, 4);
  return h;
}

inline bool RunTool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace clipstest

namespace clipstest {

// Length of the Layer III frame whose header is at h (MPEG-1, 2 and 2.5), 0 when it is none.
inline int Layer3FrameLength(const std::uint8_t* h) {
  static const int kKbps[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                   {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static const int kRates[3] = {44100, 48000, 32000};
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1) return 0;
  const int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const int rateIndex = (h[2] >> 2) & 3;
  const int kbps = kKbps[version == 3 ? 0 : 1][h[2] >> 4];
  if (version == 1 || rateIndex == 3 || kbps == 0) return 0;
  const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  return (version == 3 ? 144000 : 72000) * kbps / rate + ((h[2] >> 1) & 1);
}

// Start and length of every frame from `from` to the end of the data.
inline std::vector<std::pair<int, int>> WalkFrames(const std::vector<std::uint8_t>& mp3, int from) {
  std::vector<std::pair<int, int>> frames;
  for (std::size_t at = static_cast<std::size_t>(from); at + 4 <= mp3.size();) {
    const int length = Layer3FrameLength(&mp3[at]);
    if (length == 0) break;
    frames.emplace_back(static_cast<int>(at), length);
    at += static_cast<std::size_t>(length);
  }
  return frames;
}

}  // namespace clipstest
