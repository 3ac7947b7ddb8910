#include "clips/WavHeader.h"

int ReadWavHeader(const char* path, PcmWaveFormat* format) {
  return WaveHeaderResult(ReadWaveHeaderBytes(path), format, true);
}
