// The editing page's player: the wave output in blocks of 2048 bytes (18 of them), fed with the
// PCM of each block decoded and brought to the track's format.
#pragma once

#include <memory>
#include <vector>

#include "audio/Mp3StreamPlayer.h"
#include "production/model/BlockDecoder.h"
#include "production/model/BlockPlayer.h"

class StreamBlockPlayer : public BlockPlayer {
 public:
  static constexpr int kBlocks = 18;

  StreamBlockPlayer();
  bool Open(PcmFormat format) override;
  void Play(const std::uint8_t* data, int bytes, const CompositionSegment& segment) override;
  void Interrupt() override;
  void Close() override;

 private:
  Mp3StreamPlayer player_;
  std::unique_ptr<BlockDecoder> decoder_;
  std::vector<std::uint8_t> pcm_;
};
