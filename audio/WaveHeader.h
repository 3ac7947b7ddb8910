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

// What the first 44 bytes of a file say, read as the canonical header: "RIFF", its size,
// "WAVEfmt ", the fmt size, the format record and the next chunk's id.
struct WaveHeaderBytes {
  bool opened = false;
  bool riff = false;     // the file starts with "RIFF"
  bool waveFmt = false;  // "WAVEfmt " follows the size
  bool data = false;     // "data" follows a 16-byte format record
  std::uint32_t riffSize = 0;
  PcmWaveFormat format{};  // fields the file does not reach are zero
};
WaveHeaderBytes ReadWaveHeaderBytes(const char* path);
// The readers' result for those bytes: the RIFF size, or 1 not opened, 0 not "RIFF", 2 not
// "WAVEfmt ", and with dataMustFollow 3 when "data" does not follow the format record.
int WaveHeaderResult(const WaveHeaderBytes& header, PcmWaveFormat* format, bool dataMustFollow);

// The RIFF size; 1 the file cannot be opened, 0 not "RIFF", 2 not "WAVEfmt ".
int ReadWaveHeader(const char* path, PcmWaveFormat* format);

// Scales the first two channels of each frame by gain, clamped; channels must be 1 or more.
void PcmApplyGain(std::int16_t* pcm, int bytes, int channels, double gain);
