// An MP3 file made at start with sox and LAME in a scratch folder, and its bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class Mp3Sample {
 public:
  // synth: the arguments of sox's synth effect; lame: the encoder's options.
  Mp3Sample(const std::string& synth, const std::string& lame) {
    char pattern[] = "/tmp/orv_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder = pattern;
    mp3 = folder + "/sample.mp3";
    const std::string wav = folder + "/sample.wav";
    ok = std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + synth + " >/dev/null 2>&1").c_str()) == 0 &&
         std::system(("lame --quiet " + lame + " '" + wav + "' '" + mp3 + "' >/dev/null 2>&1").c_str()) == 0;
    if (FILE* f = std::fopen(mp3.c_str(), "rb")) {
      std::uint8_t buffer[65536];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
      std::fclose(f);
    }
    ok = ok && !bytes.empty();
  }
  ~Mp3Sample() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  Mp3Sample(const Mp3Sample&) = delete;
  Mp3Sample& operator=(const Mp3Sample&) = delete;

  std::string folder;
  std::string mp3;
  std::vector<std::uint8_t> bytes;
  bool ok = false;
};
