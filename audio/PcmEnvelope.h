// Block tables of a waveform track: per block the offset just past it and the mean absolute
// level of each channel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct PcmEnvelope {
  std::vector<std::int32_t> srcOffsets;  // blocks + 2 entries
  std::vector<std::int32_t> pcmOffsets;  // blocks + 2 entries
  std::vector<std::int16_t> levelL;      // blocks + 4 entries
  std::vector<std::int16_t> levelR;      // blocks + 4 entries; 0 for mono
  int blocks = 0;
};

// samplesPerBlock below 1 means 50. Empty (no tables) for a track of at most 1 byte.
PcmEnvelope BuildPcmEnvelope(std::span<const std::uint8_t> pcm, int samplesPerBlock, int channels);
