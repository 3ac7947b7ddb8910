// Cuts MPEG audio into whole frames by the length that each frame's header gives: a stream that
// arrives in pieces (an encoder's output) or a whole file (the decoder's tools). Which headers
// start a frame is the rule's. The stream player cuts by another rule, comparing headers with the
// stream's first one (Mp3FrameSplitter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class MpaFrameRule {
  kDecodable,  // any header the decoder takes
  kLayer3,     // only Layer III headers of a defined MPEG version, as an encoder writes them
};

// Length of the frame whose four header bytes start at p; 0 when the rule sees no header there.
std::size_t MpaFrameLength(const std::uint8_t* p, MpaFrameRule rule);

// Offset of the first header at or after from; without one, the offset from which fewer than four
// bytes are left.
std::size_t MpaFindFrame(const std::uint8_t* data, std::size_t size, std::size_t from, MpaFrameRule rule);

// Bytes of the ID3v2 tag at the start of data, header included; 0 without one.
std::size_t MpaId3v2Length(const std::uint8_t* data, std::size_t size);

struct MpaFrameSpan {
  std::size_t offset;
  int bytes;
};

// The frames of a whole file in order. An ID3v2 tag at its start and bytes between frames (tags,
// garbage) are skipped; a frame that runs past the end ends the list.
std::vector<MpaFrameSpan> MpaCutFrames(const std::uint8_t* data, std::size_t size, MpaFrameRule rule);

// Collects a byte stream and hands it on in whole frames only.
class MpaFrameCutter {
 public:
  explicit MpaFrameCutter(MpaFrameRule rule) : rule_(rule) {}

  void Clear() { pending_.clear(); }
  void Append(const std::uint8_t* data, std::size_t bytes);
  // Moves as many whole frames as fit into capacity bytes to out; returns the bytes moved.
  // Bytes before the first header are dropped.
  std::size_t TakeFrames(std::uint8_t* out, std::size_t capacity);
  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  MpaFrameRule rule_;
  std::vector<std::uint8_t> pending_;
};
