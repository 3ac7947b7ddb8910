// Constant-valued tracks and frame access for the mix tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<std::uint8_t> ConstantTrack(long frames, int channels, std::int16_t left,
                                               std::int16_t right) {
  std::vector<std::uint8_t> pcm(static_cast<size_t>(frames * channels * 2));
  for (long i = 0; i < frames; ++i) {
    std::memcpy(&pcm[static_cast<size_t>(i * channels * 2)], &left, 2);
    if (channels == 2) std::memcpy(&pcm[static_cast<size_t>(i * 4 + 2)], &right, 2);
  }
  return pcm;
}

inline std::int16_t SampleAt(const std::vector<std::uint8_t>& pcm, long frame, int channels, int channel) {
  std::int16_t v;
  std::memcpy(&v, &pcm[static_cast<size_t>((frame * channels + channel) * 2)], 2);
  return v;
}
