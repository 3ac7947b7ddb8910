// Polyphase synthesis filterbank of one channel: turns blocks of 32 subband samples into 32
// signed 16-bit PCM samples.
#pragma once

#include <cstdint>

class MpaSynthesis {
 public:
  void Reset();

  // One block of 32 subband samples; writes 32 samples to out, stride apart.
  void Block(const float* subbands, std::int16_t* out, int stride);

 private:
  alignas(32) float v_[16][64] = {};  // matrixing results of the last 16 blocks
  int newest_ = 0;                    // slot of the newest block
};

// Converts a windowed sum to a sample: truncation toward zero, then clipping.
inline std::int16_t MpaToSample(double s) {
  if (s >= 32767.0) return 32767;
  if (s <= -32768.0) return -32768;
  return static_cast<std::int16_t>(static_cast<int>(s));
}
