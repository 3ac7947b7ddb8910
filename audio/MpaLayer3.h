// Layer III frame decoding of one decoder slot: side information, main-data reservoir, scale
// factors, Huffman decoding, dequantisation, stereo processing, antialiasing and the hybrid
// synthesis, feeding the polyphase synthesis.
#pragma once

#include <cstdint>

#include "audio/MpaFrameHeader.h"
#include "audio/MpaSynthesis.h"

class MpaLayer3 {
 public:
  static constexpr int kReservoirBytes = 8192;

  // Starts from empty state for a stream whose first frame has this header.
  void Open(const MpaFrameHeader& h, int subbandLimit);

  // Decodes one frame of frameBytes bytes (readable bytes of frame; the frame's own size follows
  // from its header) into pcm. Returns false when the frame produced no new PCM.
  bool DecodeFrame(const MpaFrameHeader& h, const std::uint8_t* frame, int frameBytes, std::int16_t* pcm);

 private:
  struct Granule {
    int part23 = 0;
    int bigValues = 0;
    int globalGain = 0;
    int sfCompress = 0;
    int windowSwitching = 0;
    int blockType = 0;
    int mixed = 0;
    int tableSelect[3] = {};
    int subblockGain[3] = {};
    int region1Start = 0;
    int region2Start = 0;
    int preflag = 0;
    int sfScale = 0;
    int count1Table = 0;
  };
  struct ScaleFactors {
    std::uint8_t longSf[22] = {};
    std::uint8_t shortSf[13][3] = {};
    // Highest (illegal) intensity position of each band, lower sampling frequencies only.
    std::uint8_t longMax[22] = {};
    std::uint8_t shortMax[13][3] = {};
    int intensityScale = 0;
  };
  class BitSource;

  bool ReadSideInfo(const MpaFrameHeader& h, class MpaBitReader& br, int channels);
  void ReadScaleFactorsMpeg1(MpaBitReader& br, const Granule& g, int ch, int gr);
  void ReadScaleFactorsLsf(MpaBitReader& br, const Granule& g, int ch, bool intensityRight);
  bool DecodeSpectrum(MpaBitReader& br, const Granule& g, int ch, int endBit);
  void Stereo(const MpaFrameHeader& h, const Granule& gl, const Granule& gr);
  void StereoBand(int start, int end, int isPos, int isMax, bool lsf, bool ms);
  void Hybrid(const Granule& g, int ch, int gr);

  // Reservoir.
  std::uint8_t reservoir_[kReservoirBytes] = {};
  int reservoirEnd_ = 0;

  // Frame state.
  int mainDataBegin_ = 0;
  int scfsi_[2][4] = {};
  Granule granules_[2][2];
  ScaleFactors sf_[2];
  int mixedLongBands_ = 8;
  int subbandLimit_ = 31;
  int rateRow_ = 0;
  int version_ = 1;
  int rateIndex_ = 0;

  // Spectrum of the current granule in Huffman order, and its extent (index past the last
  // nonzero line).
  alignas(32) float spectrum_[2][576] = {};
  int extent_[2] = {};
  // Hybrid stage.
  alignas(32) float lines_[576] = {};
  alignas(32) float overlap_[2][576] = {};
  // Subband samples of both granules for the synthesis, [subband * kSlotStride + 18 * granule +
  // slot]; the slots past 36 only pad the rows for the synthesis, which reads eight at a time.
  static constexpr int kSlotStride = MpaSynthesis::kMaxBlocks;
  alignas(32) float time_[2][32 * kSlotStride] = {};
  MpaSynthesis synthesis_[2];
};
