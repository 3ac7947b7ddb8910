/*
 * Reads the first 44 bytes of a WAV file once and decodes the little-endian RIFF size and the
 * 16-byte PCM format record from fixed offsets. ReadWaveHeaderBytes reads the bytes and checks the
 * two marks. ReadWaveHeader turns those checks into return codes. PcmWaveFormatFromBytes builds
 * the record field by field with Le16 and RiffLe32. Separately, 16-bit samples can be scaled by a
 * gain with clamping.
 */
#include "audio/WaveHeader.h"

#include <cstdio>
#include <cstring>

#include "platform/base/Path.h"

namespace {

// Puts the low byte first, so the bytes 0x34 0x12 give 0x1234.
WORD Le16(const std::uint8_t* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

std::int16_t Scaled(std::int16_t sample, double gain) {
  // The result is clamped to the int16 range before the cast, and the cast truncates toward zero.
  // At gain 2.0, 20000 gives 32767 and -20000 gives -32768; at gain 0.5, 1001 gives 500.
  double v = sample * gain;
  if (v >= 32767) return 32767;
  if (v <= -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

// What the first 44 bytes of a file say, read as the canonical header: "RIFF", its size,
// "WAVEfmt ", the fmt size and the format record.
struct WaveHeaderBytes {
  bool opened = false;
  bool riff = false;     // the file starts with "RIFF"
  bool waveFmt = false;  // "WAVEfmt " follows the size
  std::uint32_t riffSize = 0;
  PcmWaveFormat format{};  // fields the file does not reach are zero
};

WaveHeaderBytes ReadWaveHeaderBytes(const char* path) {
  WaveHeaderBytes h;
  // A null path is handled like a file that cannot be opened.
  FILE* f = path != nullptr ? PlatformFopen(path, "rb") : nullptr;
  if (f == nullptr) return h;
  h.opened = true;
  std::uint8_t head[44] = {};
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  h.riff = n >= 4 && std::memcmp(head, "RIFF", 4) == 0;
  h.waveFmt = h.riff && n >= 16 && std::memcmp(head + 8, "WAVEfmt ", 8) == 0;
  h.riffSize = RiffLe32(head + 4);
  // Offset 20 skips "RIFF", the size, "WAVEfmt " and the 4-byte fmt size.
  h.format = PcmWaveFormatFromBytes(head + 20);
  return h;
}

}  // namespace

std::uint32_t RiffLe32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

PcmWaveFormat PcmWaveFormatFromBytes(const std::uint8_t* p) {
  PcmWaveFormat f;
  f.wFormatTag = Le16(p);
  f.nChannels = Le16(p + 2);
  f.nSamplesPerSec = RiffLe32(p + 4);
  f.nAvgBytesPerSec = RiffLe32(p + 8);
  f.nBlockAlign = Le16(p + 12);
  f.wBitsPerSample = Le16(p + 14);
  return f;
}

int ReadWaveHeader(const char* path, PcmWaveFormat* format) {
  const WaveHeaderBytes h = ReadWaveHeaderBytes(path);
  // The order of the checks decides the code, and format is written only after both marks match.
  if (!h.opened) return 1;
  if (!h.riff) return 0;
  if (!h.waveFmt) return 2;
  if (format != nullptr) *format = h.format;
  return static_cast<int>(h.riffSize);
}

void PcmApplyGain(std::int16_t* pcm, int bytes, int channels, double gain) {
  if (pcm == nullptr || channels < 1 || bytes <= 0) return;
  // With 4096 bytes of stereo this gives 1024 frames; a partial frame at the end is left unscaled.
  int frames = bytes / channels / 2;
  for (int i = 0; i < frames; ++i) {
    std::int16_t* frame = pcm + static_cast<long>(i) * channels;
    frame[0] = Scaled(frame[0], gain);
    if (channels >= 2) frame[1] = Scaled(frame[1], gain);
  }
}
