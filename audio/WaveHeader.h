// The fields of a WAV file's header, and a gain for 16-bit PCM.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

// The 16-byte PCM format record, packed as stored in the file.
#pragma pack(push, 1)
struct PcmWaveFormat {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(PcmWaveFormat) == 16);

// A little-endian 32-bit field of a RIFF file, and the format record as a file stores it.
std::uint32_t RiffLe32(const std::uint8_t* p);
PcmWaveFormat PcmWaveFormatFromBytes(const std::uint8_t* record);

// The RIFF size; 1 the file cannot be opened, 0 not "RIFF", 2 not "WAVEfmt ".
int ReadWaveHeader(const char* path, PcmWaveFormat* format);

// Scales the first two channels of each frame by gain, clamped; channels must be 1 or more.
void PcmApplyGain(std::int16_t* pcm, int bytes, int channels, double gain);
