#include "audio/PcmEnvelope.h"

#include <algorithm>
#include <cstdlib>

PcmEnvelope BuildPcmEnvelope(std::span<const std::uint8_t> pcm, int samplesPerBlock, int channels) {
  PcmEnvelope env;
  if (pcm.size() <= 1 || channels < 1) return env;
  const long b = samplesPerBlock > 0 ? samplesPerBlock : 50;
  const long total = static_cast<long>(pcm.size());
  const long count = total / b / channels / 2;
  env.srcOffsets.assign(static_cast<size_t>(count + 2), 0);
  env.pcmOffsets.assign(static_cast<size_t>(count + 2), 0);
  env.levelL.assign(static_cast<size_t>(count + 4), 0);
  env.levelR.assign(static_cast<size_t>(count + 4), 0);

  const long blockBytes = b * channels * 2;
  const long frames = blockBytes / 2 / channels;
  long p = 0, j = 0;
  while (p + blockBytes < total) {
    const auto* block = reinterpret_cast<const std::int16_t*>(pcm.data() + p);
    p += blockBytes;
    if (j >= count) break;
    env.srcOffsets[static_cast<size_t>(j)] = static_cast<std::int32_t>(p);
    env.pcmOffsets[static_cast<size_t>(j)] = static_cast<std::int32_t>(p);
    long sumL = 0, sumR = 0;
    for (long i = 0; i < frames; ++i) {
      sumL += std::abs(block[i * channels]);
      if (channels > 1) sumR += std::abs(block[i * channels + 1]);
    }
    // A block of full-scale negative samples means 32768, one more than the table holds.
    env.levelL[static_cast<size_t>(j)] = static_cast<std::int16_t>(std::min(sumL / frames, 32767L));
    env.levelR[static_cast<size_t>(j)] = static_cast<std::int16_t>(std::min(sumR / frames, 32767L));
    ++j;
  }
  env.blocks = static_cast<int>(j);
  return env;
}
