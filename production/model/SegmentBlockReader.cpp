/*
 * Serves one segment's blocks to the walk. Begin picks the source and the block range, and Read
 * copies one block into the caller's buffer. Each block's length is the difference of consecutive
 * source offsets, which is why a template part needs an extra offset for its last block to have a
 * length.
 */
#include "production/model/SegmentBlockReader.h"

#include <cstring>

bool SegmentBlockReader::Begin(const CompositionSegment& segment, const TemplateAudio* templateAudio) {
  segment_ = &segment;
  templateAudio_ = templateAudio;
  clip_.Close();
  first_ = end_ = 0;
  if (segment.blockCount < 1) return false;
  if (!segment.IsClip()) {
    // A fixed part plays all its blocks; a clip plays only its normalised first .. end range.
    end_ = segment.blockCount;
    return templateAudio != nullptr;
  }
  if (clip_.Open(segment.sourcePath) != KeyPhraseClipFile::Status::kOk) return false;
  first_ = segment.firstBlock;
  end_ = segment.endBlock;
  return true;
}

int SegmentBlockReader::Length(int b) const {
  const auto& offsets = segment_->blocks.srcOffsets;
  // Block b needs offset b + 1: with offsets {0, 400, 900}, block 1 is 500 bytes and block 2 has
  // no length.
  if (b < 0 || b + 1 >= static_cast<int>(offsets.size())) return 0;
  const long length = static_cast<long>(offsets[static_cast<std::size_t>(b) + 1]) - offsets[static_cast<std::size_t>(b)];
  return length >= 1 && length <= kMaxBlockBytes && offsets[static_cast<std::size_t>(b)] >= 0 ? static_cast<int>(length)
                                                                                                : 0;
}

SegmentBlockReader::Block SegmentBlockReader::Read(int b, std::uint8_t* out) {
  const int length = Length(b);
  if (length == 0) return {};
  const std::int32_t from = segment_->blocks.srcOffsets[static_cast<std::size_t>(b)];
  if (!segment_->IsClip()) {
    // A block reaching past the template audio is passed over rather than copied.
    if (static_cast<long>(from) + length > templateAudio_->bytes) return {};
    std::memcpy(out, templateAudio_->data + from, static_cast<std::size_t>(length));
    return {length, false};
  }
  const int got = clip_.ReadData(from, length, out);
  // A read cut short by the file's end marks the block as the segment's last.
  return {got, got < length};
}
