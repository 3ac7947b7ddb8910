#include "pcmconvert/PcmSampleCodec.h"

#include <cmath>

namespace pcmcodec {

float Read(const std::uint8_t* p, int bits) {
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
    case 24: {
      const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24) >>
                             8;
      return static_cast<float>(v / 8388608.0);
    }
    default: {
      const std::int32_t v =
          static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
      return static_cast<float>(v / 2147483648.0);
    }
  }
}

void Write(std::uint8_t* p, int bits, float value) {
  const double full = std::ldexp(1.0, bits - 1);
  double v = std::nearbyint(static_cast<double>(value) * full);
  if (v > full - 1) v = full - 1;
  if (v < -full) v = -full;
  const auto n = static_cast<std::int64_t>(v);
  switch (bits) {
    case 8:
      p[0] = static_cast<std::uint8_t>(n + 128);
      break;
    case 16:
      p[0] = static_cast<std::uint8_t>(n);
      p[1] = static_cast<std::uint8_t>(n >> 8);
      break;
    case 24:
      p[0] = static_cast<std::uint8_t>(n);
      p[1] = static_cast<std::uint8_t>(n >> 8);
      p[2] = static_cast<std::uint8_t>(n >> 16);
      break;
    default:
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(n >> (8 * i));
      break;
  }
}

}  // namespace pcmcodec
