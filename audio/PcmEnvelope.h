// Block tables of a waveform track: per whole block the offset where it begins and the mean
// absolute level of each channel; every table has one entry per block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct PcmEnvelope {
  std::vector<std::int32_t> srcOffsets;
  std::vector<std::int32_t> pcmOffsets;
  std::vector<std::int16_t> levelL;
  std::vector<std::int16_t> levelR;  // 0 for mono
  int blocks = 0;
};

// samplesPerBlock below 1 means 50. Empty (no tables) for a track of at most 1 byte.
PcmEnvelope BuildPcmEnvelope(std::span<const std::uint8_t> pcm, int samplesPerBlock, int channels);
