#include "audio/WaveHeader.h"

#include <cstdio>
#include <cstring>

#include "platform/base/Path.h"

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
WORD Le16(const std::uint8_t* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

std::int16_t Scaled(std::int16_t sample, double gain) {
  double v = sample * gain;
  if (v >= 32767) return 32767;
  if (v <= -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

}  // namespace

WaveHeaderBytes ReadWaveHeaderBytes(const char* path) {
  WaveHeaderBytes h;
  FILE* f = path != nullptr ? PlatformFopen(path, "rb") : nullptr;
  if (f == nullptr) return h;
  h.opened = true;
  std::uint8_t head[44] = {};
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  h.riff = n >= 4 && std::memcmp(head, "RIFF", 4) == 0;
  h.waveFmt = h.riff && n >= 16 && std::memcmp(head + 8, "WAVEfmt ", 8) == 0;
  h.data = h.waveFmt && n >= 40 && std::memcmp(head + 36, "data", 4) == 0;
  h.riffSize = Le32(head + 4);
  h.format.wFormatTag = Le16(head + 20);
  h.format.nChannels = Le16(head + 22);
  h.format.nSamplesPerSec = Le32(head + 24);
  h.format.nAvgBytesPerSec = Le32(head + 28);
  h.format.nBlockAlign = Le16(head + 32);
  h.format.wBitsPerSample = Le16(head + 34);
  return h;
}

int WaveHeaderResult(const WaveHeaderBytes& h, PcmWaveFormat* format, bool dataMustFollow) {
  if (!h.opened) return 1;
  if (!h.riff) return 0;
  if (!h.waveFmt) return 2;
  if (format != nullptr) *format = h.format;
  if (dataMustFollow && !h.data) return 3;
  return static_cast<int>(h.riffSize);
}

int ReadWaveHeader(const char* path, PcmWaveFormat* format) {
  return WaveHeaderResult(ReadWaveHeaderBytes(path), format, false);
}

void PcmApplyGain(std::int16_t* pcm, int bytes, int channels, double gain) {
  if (pcm == nullptr || channels < 1 || bytes <= 0) return;
  int frames = bytes / channels / 2;
  for (int i = 0; i < frames; ++i) {
    std::int16_t* frame = pcm + static_cast<long>(i) * channels;
    frame[0] = Scaled(frame[0], gain);
    if (channels >= 2) frame[1] = Scaled(frame[1], gain);
  }
}
