// The input level of a recording: the mean absolute sample of each channel over blocks of 20 ms.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Types.h"

class RecordLevelMeter {
 public:
  static constexpr int kMaxLevel = 32767;
  // first, second: the channels' means (a mono block gives its one mean twice).
  using Report = std::function<void(int first, int second)>;

  // Sizes the level block for 16-bit PCM of the rate and channels and empties it.
  void Setup(int sampleRate, int channels);
  // Appends captured PCM; reports each level block as it completes.
  void Feed(const std::uint8_t* pcm, int bytes, const Report& report);

  int BlockBytes() const { return blockBytes_; }

  // The two means as the level message carries them, each held to 0..32767 so that a full-scale
  // block never reaches the sign of a 32-bit value.
  static LPARAM Pack(int first, int second);
  static void Unpack(LPARAM packed, int* first, int* second);

 private:
  void Complete(const Report& report);

  int channels_ = 1;
  int samplesPerChannel_ = 0;
  int blockBytes_ = 0;
  int fill_ = 0;
  std::vector<std::uint8_t> block_;
};
