// One MP3 encoder run for the advertisement voice: PCM and silence of any length are cut into the
// encoder's input blocks, the last one short, over the shared encoder run.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/Mp3EncoderRun.h"
#include "program/LibraryBinding.h"

class VoiceEncoderRun {
 public:
  VoiceEncoderRun(const QuorbelApi& api, const Mp3EncoderSettings& settings);

  // Starts the encoder; false when it refuses the settings or announces sizes no buffer can have.
  bool Start();
  // Bytes of zero PCM, e.g. rate x channels for half a second.
  void EncodeSilence(long bytes);
  void EncodePcm(const std::uint8_t* pcm, long bytes);
  // Takes what the encoder still holds.
  void Drain() { run_.Drain(); }

  // An encoder call failed: the run's output is not to be used.
  bool Failed() const { return run_.Failed(); }
  const std::vector<std::uint8_t>& Output() const { return run_.Output(); }
  void Reserve(long bytes);

  static constexpr long kMaxReserve = 32L << 20;

 private:
  // Feeds bytes in input blocks; source null means zeros.
  void Feed(const std::uint8_t* source, long bytes);

  Mp3EncoderRun run_;
  Mp3EncoderSettings settings_;
  std::vector<std::uint8_t> input_;
};
