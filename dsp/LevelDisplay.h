// Two-channel level envelope of a block, computed into buffers that a window paints.
#pragma once

#include <cstdint>

class LevelDisplay {
 public:
  static constexpr int kMaxFrames = 8190;
  static constexpr int kMaxColumns = 1400;

  // Per-frame levels |sample| / 256 of the first frames; returns the frames measured.
  int Measure(const std::int16_t* pcm, int frames, int channels);
  // Column means over a strip of the given width; false when the block has fewer frames than columns.
  bool Average(int width);

  int frames() const { return frames_; }
  int columns() const { return columns_; }
  const std::uint8_t* levels(int channel) const { return channel == 0 ? levelL_ : levelR_; }
  const std::uint8_t* means(int channel) const { return channel == 0 ? meanL_ : meanR_; }

 private:
  int frames_ = 0;
  int columns_ = 0;
  std::uint8_t levelL_[8192] = {}, levelR_[8192] = {};
  std::uint8_t meanL_[kMaxColumns] = {}, meanR_[kMaxColumns] = {};
};
