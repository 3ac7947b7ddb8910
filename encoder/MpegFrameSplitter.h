// Collects an encoder's byte stream and hands it on in whole MPEG audio frames only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MpegFrameSplitter {
 public:
  void Clear() { m_pending.clear(); }
  void Append(const std::uint8_t* data, std::size_t bytes);
  // Moves as many whole frames as fit into capacity bytes to out; returns the bytes moved.
  std::size_t TakeFrames(std::uint8_t* out, std::size_t capacity);
  std::size_t PendingBytes() const { return m_pending.size(); }

  // Length of the Layer III frame whose header starts at p, 0 when it is not one.
  static std::size_t FrameLength(const std::uint8_t* p);

 private:
  void SkipToSync();

  std::vector<std::uint8_t> m_pending;
};
