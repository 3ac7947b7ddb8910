// The WAV test of the clip adders: a RIFF file of the WAVE form whose chunks, in any order and each
// padded to an even length, hold a PCM format record and samples. A program writing a WAV file to a
// pipe cannot go back to fill in its sizes; where they are left unset the samples run to the end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "audio/WaveHeader.h"

// Where a WAV file keeps its format and its samples.
struct WavLayout {
  PcmWaveFormat format{};
  // What the RIFF chunk holds, counted from the file where its size was left unset; never less than
  // the samples and the 36 bytes a plain header counts beside them.
  std::uint32_t riffSize = 0;
  std::int64_t dataOffset = 0;  // file position of the first sample
  std::int64_t dataBytes = 0;   // at least one whole frame
};

// The readers' results other than the RIFF size, which is always above 10.
inline constexpr int kWavNotRiff = 0;     // the file does not begin with "RIFF"
inline constexpr int kWavNotOpened = 1;
inline constexpr int kWavNotWave = 2;     // a RIFF file of another form
inline constexpr int kWavUnusable = 3;    // a WAVE file without a whole format chunk or without samples

// The RIFF size (above 10), or one of the results above. The layout is filled only for a RIFF size.
int ReadWavLayout(const char* path, WavLayout* layout);
// The same for a file open for reading; its position is left anywhere.
int ReadWavLayout(std::FILE* file, WavLayout* layout);
// ReadWavLayout's result, with the format record.
int ReadWavHeader(const char* path, PcmWaveFormat* format);

// The RIFF size of a plain header counts these bytes beside the samples.
constexpr int kWavPlainHeaderCount = 36;
