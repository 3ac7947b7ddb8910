// The WAV test of the clip adders: only a canonical 44-byte header (a 16-byte fmt chunk followed
// directly by the data chunk) makes a file a WAV clip.
#pragma once

#include "audio/WaveHeader.h"

// The RIFF chunk size; 1 the file cannot be opened, 0 not "RIFF", 2 not "WAVEfmt ", 3 no "data"
// right after the format record. An adder takes the file as WAV when the result is above 10.
int ReadWavHeader(const char* path, PcmWaveFormat* format);
// ReadWavHeader's result for a WAV file whose format record is not followed by its data.
inline constexpr int kWavNotCanonical = 3;

constexpr int kWavHeaderBytes = 44;
