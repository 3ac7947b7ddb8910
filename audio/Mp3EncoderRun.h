// One run of the MP3 encoder library: started by the encoding mode of the settings, fed input
// blocks, drained at the end. Only output that begins with the 0xFF sync byte is kept; the kept
// output grows as needed, and a run that could not keep its frames has failed.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/RecordEncoder.h"

class Mp3EncoderRun {
 public:
  // Sizes an encoder may announce; beyond them its start counts as failed.
  static constexpr int kMaxSamplesPerCall = 1 << 20;
  static constexpr int kMaxOutputBytes = 1 << 24;
  static constexpr int kMaxDrainCalls = 64;

  explicit Mp3EncoderRun(const Mp3EncoderPort& port) : port_(port) {}

  // Starts the encoder; false when it is missing or announces sizes no buffer can have. A start
  // whose own result is negative fails only when refusedFails (an encoder that refused the
  // settings also fails its calls).
  bool Start(const Mp3EncoderSettings& settings, bool refusedFails = false);
  int SamplesPerCall() const { return samplesPerCall_; }
  // Bytes of one input block: two per sample value.
  int BlockBytes() const { return 2 * samplesPerCall_; }
  void Reserve(std::size_t bytes);

  // Encodes the block's first `samples` values. False once the run has failed.
  bool Encode(std::uint8_t* block, int samples);
  // Takes what the encoder still holds.
  bool Drain();

  bool Failed() const { return failed_; }
  const std::vector<std::uint8_t>& Output() const { return output_; }

 private:
  void Keep(int result);

  Mp3EncoderPort port_;
  int samplesPerCall_ = 0;
  int outputBytes_ = 0;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> output_;
  bool failed_ = true;
};
