// Geometry of the waveform view: where blocks lie, and how the paint divides the client height.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// A zoom the view can divide by: an unusable factor counts as 1 (one block per pixel).
inline float SafeZoom(float zoom) {
  return std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

// A real position truncated towards zero, kept inside int.
inline int TruncPixel(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// Content x of block b, and the block under content x.
inline int ContentX(double block, float zoom) {
  return TruncPixel(block / SafeZoom(zoom));
}
inline int BlockAtX(double x, float zoom) {
  return TruncPixel(x * SafeZoom(zoom));
}

// Half height of the envelope band: timed text leaves more room; a track wider than the window
// leaves room for the scroll bar.
inline int WaveBandHalf(int clientHeight, bool timedText, bool narrowerThanWindow) {
  const int h = clientHeight;
  if (timedText) return (h - 26) / 2;
  if (narrowerThanWindow) return h > 140 ? (h - 62) / 2 : h > 120 ? (h - 40) / 2 : (h - 32) / 2;
  return h > 140 ? (h - 72) / 2 : h > 120 ? (h - 54) / 2 : (h - 42) / 2;
}

inline int WaveBottomOf(int bandHalf) {
  return 2 * bandHalf + 11;
}

// With a row of text labels `gap` below the wave, the band leaves that row's line whole inside the
// client height; a view high enough keeps the band it had.
inline int WaveBandHalfOverLabels(int bandHalf, int clientHeight, int gap, int lineHeight) {
  return std::min(bandHalf, (clientHeight - WaveBottomOf(0) - gap - lineHeight) / 2);
}

// How far the background band reaches below the wave area.
inline int BackgroundExtra(int clientHeight, bool widerThanWindow) {
  if (widerThanWindow) return clientHeight > 140 ? 60 : clientHeight > 120 ? 45 : 30;
  return clientHeight > 140 ? 80 : clientHeight > 120 ? 45 : 40;
}

// The scale label of a channel: its largest level in decibels, truncated.
inline int DecibelsOf(unsigned largestLevel) {
  return static_cast<int>(10 * std::log10(static_cast<double>(std::max(largestLevel, 1u))));
}
