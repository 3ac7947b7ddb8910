// The frame splitter and block analyser of an MP3 scan: takes the clip's data chunk by chunk,
// decodes its frames and makes one index entry per decoded piece, whose PCM goes masked into the
// cache.
#pragma once

#include <cstdint>
#include <vector>

#include "clips/ClipScanState.h"
#include "clips/Mp3ScanSplitter.h"
#include "clips/PcmCacheFile.h"
#include "mp3kit/Mp3Ssc.h"

class Mp3ClipAnalyser {
 public:
  static constexpr int kPcmBytes = 80000;
  static constexpr int kOwnDecoderSlot = 11;

  Mp3ClipAnalyser(ClipScanState& state, PcmCacheFile& cache);
  ~Mp3ClipAnalyser();
  Mp3ClipAnalyser(const Mp3ClipAnalyser&) = delete;
  Mp3ClipAnalyser& operator=(const Mp3ClipAnalyser&) = delete;

  // One chunk read at filePosition.
  void AnalyseMp3Frames(const std::uint8_t* data, int length, std::int64_t filePosition);
  // The frames left at the end of the file, and what the decoder still holds.
  void Finish();

 private:
  bool UsesKit() const { return state_.decoderKind >= 1; }
  void OnFrame(const std::uint8_t* frame, int length, std::int64_t position);
  void FeedKit();
  void AddBlock(std::int64_t sourceOffset, int produced);

  ClipScanState& state_;
  PcmCacheFile& cache_;
  Mp3ScanSplitter splitter_;
  std::vector<std::uint8_t> pcm_;
  bool decoderOpen_ = false;
  MP3SSC_HANDLE kit_ = nullptr;
  // Frames of the current chunk for the kit, and where the first of them lies in the file.
  std::vector<std::uint8_t> collected_;
  std::int64_t collectedAt_ = 0;
  std::int64_t pcmTotal_ = 0;
};
