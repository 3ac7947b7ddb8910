// Layer I and Layer II frame decoding of one decoder slot: bit allocation, scale factors and
// requantised samples, fed to the polyphase synthesis.
#pragma once

#include <cstdint>

#include "audio/MpaFrameHeader.h"
#include "audio/MpaSynthesis.h"

// Layer II allocation table for a header: 0-3 the tables of ISO/IEC 11172-3 (B.2a to B.2d), 4 the
// table of the lower sampling frequencies, -1 for a combination the standard forbids.
int MpaLayer2AllocationTable(const MpaFrameHeader& h);

class MpaLayer12 {
 public:
  // Prepares a stream whose first frame has this header; false for a Layer II combination that
  // has no allocation table.
  bool Open(const MpaFrameHeader& h, int subbandLimit);

  // Decodes one frame of frameBytes readable bytes into pcm; false when the frame cannot be
  // decoded (no allocation table).
  bool DecodeFrame(const MpaFrameHeader& h, const std::uint8_t* frame, int frameBytes, std::int16_t* pcm);

 private:
  bool DecodeLayer1(const MpaFrameHeader& h, class MpaBitReader& br, std::int16_t* pcm);
  bool DecodeLayer2(const MpaFrameHeader& h, MpaBitReader& br, std::int16_t* pcm);
  void Synthesize(int blocks, int channels, std::int16_t* pcm);
  int Limit(const MpaFrameHeader& h, int tableSubbands) const;

  int subbandLimit_ = 31;
  alignas(32) float samples_[2][32][MpaSynthesis::kMaxBlocks] = {};  // [channel][subband][block]
  MpaSynthesis synthesis_[2];
};
