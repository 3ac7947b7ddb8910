// Polyphase synthesis filterbank of one channel: turns blocks of 32 subband samples into 32
// signed 16-bit PCM samples.
#pragma once

#include <cmath>
#include <cstdint>

class MpaSynthesis {
 public:
  static constexpr int kMaxBlocks = 40;  // 36 blocks of a Layer II frame, rounded up to 8
  static constexpr int kHistory = 15;    // earlier blocks the windowing reaches back to
  static constexpr int kTimeSpan = kHistory + kMaxBlocks + 1;

  // The 32 DCT values of each block over time, oldest first: kHistory earlier blocks, then the
  // blocks of the current run.
  struct State {
    alignas(32) float x[32][kTimeSpan];
  };

  void Reset();

  // Runs the filterbanks of one or two channels (banks[0], banks[1]) over the same number of
  // blocks and writes 32 samples per block and channel to out, the channels interleaved. The
  // subband samples of channel ch are given subband by subband: sample n of subband sb at
  // subbands[ch][sb * stride + n]. stride is at least blocks rounded up to a multiple of 8, and
  // those extra samples must be readable (their values do not matter).
  static void Run(MpaSynthesis* banks, int channels, const float* const* subbands, int stride, int blocks,
                  std::int16_t* out);
  // One block of 32 subband samples of a single channel.
  void Block(const float* subbands, std::int16_t* out);

 private:
  State state_ = {};
};

// Converts a windowed sum to a sample: clipping, then rounding to nearest (ties to even), which
// is what the synthesis does eight samples at a time.
inline std::int16_t MpaToSample(float s) {
  if (s >= 32767.0f) return 32767;
  if (s <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(std::nearbyint(s));
}
