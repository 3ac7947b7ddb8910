#include "clips/WavHeader.h"

int ReadWavHeader(const char* path, PcmWaveFormat* format) {
  const WaveHeaderBytes h = ReadWaveHeaderBytes(path);
  if (!h.opened) return 1;
  if (!h.riff) return 0;
  if (!h.waveFmt) return 2;
  if (format != nullptr) *format = h.format;
  if (!h.data) return 3;
  return static_cast<int>(h.riffSize);
}
