// A stereo block of 16-bit frames through a pass over float buffers, as the engine runs one: each
// channel out into floats, the pass, and back with the engine's conversion.
#pragma once

#include <cstdint>
#include <vector>

// The engine's float to 16-bit conversion: not a number gives 0, the rest is held and truncated.
inline std::int16_t EnginePcm16(float v) {
  v = v != v ? 0.0f : v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
  return static_cast<std::int16_t>(static_cast<int>(v));
}

// pass(left, right, n) runs on the block's channels.
template <typename Pass>
void StereoThroughFloats(std::int16_t* pcm, int n, Pass pass) {
  std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    l[static_cast<size_t>(i)] = pcm[2 * i];
    r[static_cast<size_t>(i)] = pcm[2 * i + 1];
  }
  pass(l.data(), r.data(), n);
  for (int i = 0; i < n; ++i) {
    pcm[2 * i] = EnginePcm16(l[static_cast<size_t>(i)]);
    pcm[2 * i + 1] = EnginePcm16(r[static_cast<size_t>(i)]);
  }
}
