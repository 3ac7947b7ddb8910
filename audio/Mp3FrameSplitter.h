// Cuts a byte stream of MPEG audio, arriving in small chunks, into whole frames. Frames are found
// by comparing header bytes with the stream's first header; an incomplete last frame is carried
// to the next call.
#pragma once

#include <atomic>
#include <cstdint>

class Mp3FrameSplitter {
 public:
  static constexpr int kCarryBytes = 8000;

  // Receives each cut frame; first is set for the first frame of the stream.
  using FrameSink = void (*)(void* context, const std::uint8_t* frame, int length, bool first);

  // Takes the next chunk; vbrKind below 1 means constant frame length. False when the stream was
  // reset while cutting: the frames of this call are then void.
  bool Feed(const std::uint8_t* data, int length, int vbrKind, FrameSink sink, void* context);
  // Forgets the stream, its reference header included.
  void Reset();

  std::uint8_t m_carry[kCarryBytes] = {};
  int m_nCarryLen = 0;
  // 0 not synchronised; 1 synchronised; above 1 the length of the stream's first frame. Another
  // thread of the owner may clear it to stop the cutting.
  std::atomic<int> m_nSync{0};
  int m_bDecoderOpen = 0;
  std::uint8_t m_refHeader[4] = {};

 private:
  bool Synchronise(int total, int* p, int* s);
  bool IsStreamHeader(const std::uint8_t* at) const;

  // Where the last cut stopped looking, when it cut no frame: the next call would walk the same
  // carried bytes the same way, so it goes on from there instead (small chunks stay linear).
  // Valid while the carry is the one that cut left (resumeLen_ bytes) and nothing else changed.
  int resumeAt_ = -1;
  int resumeLen_ = 0;
  int resumeKind_ = 0;
  int resumeSync_ = 0;
};
