// Temporary folders and sample files made at test time with sox and lame.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/orv_audio_engine_XXXXXX";
    path_ = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline bool RunTool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A sine tone as WAV; returns false when sox is missing.
inline bool MakeTone(const std::string& wav, double seconds, int rate = 44100, int channels = 2) {
  return RunTool("sox -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" + wav +
                 "' synth " + std::to_string(seconds) + " sine 440");
}

inline bool Encode(const std::string& wav, const std::string& mp3, const std::string& options) {
  return RunTool("lame --quiet " + options + " '" + wav + "' '" + mp3 + "'");
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// MPEG-1 Layer III frame length of a header, 0 when not one.
inline int Mpeg1Layer3FrameLength(const std::uint8_t* h) {
  static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA) return 0;
  int kbps = kKbps[h[2] >> 4];
  int rate = kRates[(h[2] >> 2) & 3];
  return kbps && rate ? 144000 * kbps / rate + ((h[2] >> 1) & 1) : 0;
}
