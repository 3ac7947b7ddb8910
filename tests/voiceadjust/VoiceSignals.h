// Signals the voice tests feed the library.
#pragma once

#include <cmath>
#include <vector>

// Interleaved 16-bit sine frames, the same in every channel.
inline std::vector<short> Sine(int frames, int channels, double hz, double rate, double amplitude) {
  std::vector<short> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[static_cast<size_t>(i) * channels + c] =
          static_cast<short>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
  return out;
}
