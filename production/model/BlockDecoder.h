// Decodes the MPEG blocks of a run into PCM of one format: the decoder kit turns each block into
// PCM of its own rate and channel count (read from its frame header), and PCM of another format
// is converted through the PCM conversion class. A change of source format starts a fresh decoder
// stream and converter, so that PCM of two formats is never mixed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/MixConversion.h"
#include "mp3kit/Mp3Ssc.h"

class Cvemopcmchange;

class BlockDecoder {
 public:
  explicit BlockDecoder(PcmFormat target);
  ~BlockDecoder();
  BlockDecoder(const BlockDecoder&) = delete;
  BlockDecoder& operator=(const BlockDecoder&) = delete;

  // Appends the PCM of one block to out. fallback: the format to assume when the block's first
  // bytes are no frame header.
  void Decode(const std::uint8_t* data, int bytes, PcmFormat fallback, std::vector<std::uint8_t>& out);
  // Appends what the converter still holds; call at the end of the run.
  void Finish(std::vector<std::uint8_t>& out);

  const PcmFormat& Target() const { return target_; }

  static constexpr int kPcmBytes = 80000;

 private:
  void StartSource(PcmFormat source, std::vector<std::uint8_t>& out);
  void Convert(std::uint8_t* pcm, int bytes, std::vector<std::uint8_t>& out);

  PcmFormat target_;
  PcmFormat source_{0, 0};
  MP3SSC_HANDLE kit_ = nullptr;
  std::unique_ptr<Cvemopcmchange> converter_;
  std::vector<std::uint8_t> pcm_;
  std::vector<std::uint8_t> work_;
};
