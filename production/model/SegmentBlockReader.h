// The MPEG data of one segment's blocks, as playback and generation take them: a fixed part's
// blocks from the template audio, a clip segment's used blocks from its clip file. A block whose
// length is outside 1..8191 bytes, or which lies outside its source, is passed over.
#pragma once

#include <cstdint>

#include "production/model/AdVoiceTemplateFile.h"
#include "production/model/CompositionSegment.h"
#include "production/model/KeyPhraseClipFile.h"

class SegmentBlockReader {
 public:
  static constexpr int kMaxBlockBytes = 8191;

  struct Block {
    int bytes = 0;      // read; 0 when the block is passed over
    bool last = false;  // the source ended inside the block: the segment ends here
  };

  // False when the segment gives no audio: no blocks, or a clip file that does not open. A clip
  // segment's used range is expected to be normalised.
  bool Begin(const CompositionSegment& segment, const TemplateAudio* templateAudio);
  int First() const { return first_; }
  int End() const { return end_; }
  // Block b (First() <= b < End()) into out, which holds kMaxBlockBytes.
  Block Read(int b, std::uint8_t* out);

 private:
  int Length(int b) const;

  const CompositionSegment* segment_ = nullptr;
  const TemplateAudio* templateAudio_ = nullptr;
  KeyPhraseClipFile clip_;
  int first_ = 0;
  int end_ = 0;
};
