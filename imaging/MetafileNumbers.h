// Numbers the metafile player's files share: values pinned to a range, little-endian fields.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace metafile_numbers {

// v within [lo, hi]; NaN pins to lo.
inline double Pin(double v, double lo, double hi) {
  if (!(v > lo)) return lo;
  return v < hi ? v : hi;
}

inline std::uint32_t Get32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace metafile_numbers
