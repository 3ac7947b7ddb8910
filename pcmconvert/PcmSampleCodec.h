// Integer PCM of 8 (unsigned), 16, 24 or 32 bits, little-endian, to and from floats in -1..1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pcmcodec {

inline bool IsSupportedWidth(int bits) {
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
float Read(const std::uint8_t* p, int bits);
// Rounds to the nearest step and clamps to the width's range.
void Write(std::uint8_t* p, int bits, float value);

}  // namespace pcmcodec
