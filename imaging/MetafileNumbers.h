// Numbers the metafile player's files share: values pinned to a range, little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace metafile_numbers {

// v within [lo, hi]; NaN pins to lo.
inline double Pin(double v, double lo, double hi) {
  if (!(v > lo)) return lo;
  return v < hi ? v : hi;
}

// Numbers below `Bits` as a set of bits made from a list when compiled: a test takes a few instructions.
template <std::size_t Bits>
class NumberSet {
 public:
  template <class T, std::size_t N>
  constexpr explicit NumberSet(const T (&numbers)[N]) {
    for (const T n : numbers) m_words[n / 64] |= std::uint64_t{1} << (n % 64);
  }
  constexpr bool Has(std::uint32_t n) const { return n < Bits && (m_words[n / 64] >> (n % 64) & 1) != 0; }

 private:
  std::uint64_t m_words[(Bits + 63) / 64] = {};
};

inline std::uint32_t Get32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace metafile_numbers
