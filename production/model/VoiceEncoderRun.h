// One run of the MP3 encoder library for the advertisement voice: started by the MP3 mode,
// fed in input blocks of its own size, its output kept only in pieces that begin with the 0xFF
// sync byte, and drained at the end. The kept output grows as needed.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/RecordEncoder.h"
#include "shell/app/LibraryBinding.h"

class VoiceEncoderRun {
 public:
  VoiceEncoderRun(const QuorbelApi& api, const Mp3EncoderSettings& settings);

  // Starts the encoder; false when it refuses the settings or announces sizes no buffer can have.
  bool Start();
  // Bytes of zero PCM, e.g. rate x channels for half a second.
  void EncodeSilence(long bytes);
  void EncodePcm(const std::uint8_t* pcm, long bytes);
  // Takes what the encoder still holds.
  void Drain();

  // An encoder call failed: the run's output is not to be used.
  bool Failed() const { return failed_; }
  const std::vector<std::uint8_t>& Output() const { return output_; }
  void Reserve(long bytes);

  static constexpr int kMaxSamplesPerCall = 1 << 20;
  static constexpr int kMaxOutputBytes = 1 << 24;
  static constexpr int kMaxDrainCalls = 64;
  static constexpr long kMaxReserve = 32L << 20;

 private:
  // Encodes the input block's first `samples` values; false when the encoder failed.
  bool EncodeBlock(int samples);
  void Keep(int result);
  // Feeds bytes in input blocks; source null means zeros.
  void Feed(const std::uint8_t* source, long bytes);

  QuorbelApi api_;
  Mp3EncoderSettings settings_;
  int samplesPerCall_ = 0;
  int outputBytes_ = 0;
  std::vector<std::uint8_t> input_;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> output_;
  bool failed_ = false;
};
