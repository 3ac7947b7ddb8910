// The peak index of a clip: per block, where its data begins in the source and in the decoded PCM,
// and the mean absolute level of each channel. File: int32 n, int32 source offsets[n], int32 PCM
// offsets[n], int16 left levels[n], int16 right levels[n]; little-endian, 4 + 12n bytes.
#pragma once

#include <cstdint>
#include <vector>

struct PeakIndex {
  std::vector<std::int32_t> srcOffsets;
  std::vector<std::int32_t> pcmOffsets;
  std::vector<std::int16_t> levelL;  // read as unsigned magnitudes
  std::vector<std::int16_t> levelR;  // 0 for mono

  int Count() const { return static_cast<int>(srcOffsets.size()); }
  void Reserve(int blocks);
  void Append(std::int32_t src, std::int32_t pcm, std::int16_t left, std::int16_t right);
  void Clear();
};

// What a reader knows of the clip before it trusts an index file.
struct PeakIndexLimits {
  int maxBlocks = 0;           // the scan's capacity (frame count + 10, or the WAV block count)
  std::int64_t pcmBytes = -1;  // PCM offsets lie inside: the cache size or the WAV data size; -1 unknown
};

class PeakIndexFile {
 public:
  // Writes the whole index ("wb"); false when the file cannot be created or written.
  static bool Write(const char* path, const PeakIndex& index);
  // False, with the index empty, when the file is missing or does not hold a sound index within the
  // limits: size 4 + 12n, n up to the capacity, both offset tables non-decreasing from 0, PCM
  // offsets inside the PCM.
  static bool Read(const char* path, const PeakIndexLimits& limits, PeakIndex* index);
  // The same checks over the bytes of a file.
  static bool Parse(const std::uint8_t* data, std::size_t size, const PeakIndexLimits& limits, PeakIndex* index);
};
