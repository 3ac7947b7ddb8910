// How far one run's 16-bit samples are from another's.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Signal to difference in dB of `got` against `want`; 999 where they are the same.
inline double SignalToDifferenceDb(const std::vector<std::int16_t>& want,
                                   const std::vector<std::int16_t>& got) {
  double signal = 0, difference = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const double d = static_cast<double>(got[i]) - want[i];
    signal += static_cast<double>(want[i]) * want[i];
    difference += d * d;
  }
  return difference == 0 ? 999 : 10 * std::log10(signal / difference);
}
