// Encoder binding, reference decoding and signal comparison shared by the encoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QuorbelLibrary {
  using InitNew = int (*)(int*, int*, int, int, int, int);
  using InitVbr = int (*)(int*, int*, int, int, int, int, int, int, int);
  using InitAbr = int (*)(int*, int*, int, int, int, int, int);
  using Code = int (*)(short*, int, unsigned char*);
  using End = int (*)(unsigned char*);

  QuorbelLibrary();
  bool Loaded() const { return code != nullptr; }

  void* handle = nullptr;
  InitNew initNew = nullptr;
  InitVbr initVbr = nullptr;
  InitAbr initAbr = nullptr;
  Code code = nullptr;
  End end = nullptr;
};

struct DecodedPcm {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

DecodedPcm DecodeWithMpg123(const std::vector<std::uint8_t>& mp3);
// The system's own decoder, fed whole frames in batches as its callers do.
DecodedPcm DecodeWithOwnDecoder(const std::vector<std::uint8_t>& mp3);

// Two tones per channel and a loud last quarter second, so a lost tail shows.
std::vector<std::int16_t> MakeTestSignal(int rate, int channels, double seconds);

struct Match {
  int lagFrames = -1;
  double snrDb = 0;       // over the whole signal
  double tailSnrDb = 0;   // over its last quarter second
  double levelRatio = 0;  // RMS of decoded over RMS of original
};

// Finds the decoder's delay and compares the aligned signals.
Match CompareAligned(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded,
                     int channels, int rate);
