#include "audio/PcmEnvelope.h"

#include <algorithm>
#include <cstdlib>

PcmEnvelope BuildPcmEnvelope(std::span<const std::uint8_t> pcm, int samplesPerBlock, int channels) {
  PcmEnvelope env;
  if (pcm.size() <= 1 || channels < 1) return env;
  const long b = samplesPerBlock > 0 ? samplesPerBlock : 50;
  const long blockBytes = b * channels * 2;
  const long count = static_cast<long>(pcm.size()) / blockBytes;
  env.srcOffsets.resize(static_cast<size_t>(count));
  env.pcmOffsets.resize(static_cast<size_t>(count));
  env.levelL.resize(static_cast<size_t>(count));
  env.levelR.resize(static_cast<size_t>(count));
  for (long j = 0; j < count; ++j) {
    const long p = j * blockBytes;
    const auto* block = reinterpret_cast<const std::int16_t*>(pcm.data() + p);
    env.srcOffsets[static_cast<size_t>(j)] = static_cast<std::int32_t>(p);
    env.pcmOffsets[static_cast<size_t>(j)] = static_cast<std::int32_t>(p);
    long sumL = 0, sumR = 0;
    for (long i = 0; i < b; ++i) {
      sumL += std::abs(block[i * channels]);
      if (channels > 1) sumR += std::abs(block[i * channels + 1]);
    }
    // A block of full-scale negative samples means 32768, one more than the table holds.
    env.levelL[static_cast<size_t>(j)] = static_cast<std::int16_t>(std::min(sumL / b, 32767L));
    env.levelR[static_cast<size_t>(j)] = static_cast<std::int16_t>(std::min(sumR / b, 32767L));
  }
  env.blocks = static_cast<int>(count);
  return env;
}
