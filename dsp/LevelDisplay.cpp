/*
 * Measures per-frame levels of the first two channels, each |sample| / 256 and so 0..128, then
 * averages them into screen columns. Average resets frames_, so each strip needs a fresh Measure.
 */
#include "dsp/LevelDisplay.h"

#include <cstdlib>

int LevelDisplay::Measure(const std::int16_t* pcm, int frames, int channels) {
  if (frames > kMaxFrames) frames = kMaxFrames;
  if (frames < 0) frames = 0;
  for (int i = 0; i < frames; ++i) {
    const long base = static_cast<long>(i) * channels;
    levelL_[i] = static_cast<std::uint8_t>(std::abs(pcm[base]) / 256);
    levelR_[i] = channels >= 2 ? static_cast<std::uint8_t>(std::abs(pcm[base + 1]) / 256) : 0;
  }
  frames_ = frames;
  return frames;
}

bool LevelDisplay::Average(int width) {
  if (width <= 0) return false;
  if (width > kMaxColumns) width = kMaxColumns;
  // Leftover frames are dropped: 8190 frames over 1400 columns gives 5 per column and uses 7000.
  const int perColumn = frames_ / width;
  if (perColumn == 0) return false;
  for (int c = 0; c < width; ++c) {
    int sumL = 0, sumR = 0;
    for (int k = 0; k < perColumn; ++k) {
      sumL += levelL_[c * perColumn + k];
      sumR += levelR_[c * perColumn + k];
    }
    meanL_[c] = static_cast<std::uint8_t>(sumL / perColumn);
    meanR_[c] = static_cast<std::uint8_t>(sumR / perColumn);
  }
  columns_ = width;
  frames_ = 0;
  return true;
}
