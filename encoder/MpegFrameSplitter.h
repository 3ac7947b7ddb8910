// Collects an encoder's byte stream and hands it on in whole Layer III frames only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/MpaFrameCutter.h"

class MpegFrameSplitter : public MpaFrameCutter {
 public:
  MpegFrameSplitter() : MpaFrameCutter(MpaFrameRule::kLayer3) {}

  // Length of the Layer III frame whose header starts at p, 0 when it is not one.
  static std::size_t FrameLength(const std::uint8_t* p) { return MpaFrameLength(p, MpaFrameRule::kLayer3); }
};
