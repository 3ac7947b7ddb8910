// The overdrive's per-sample pass for a stereo block in single precision, with both channels' four
// sub-samples side by side in one 256-bit register (AVX2 with fused multiply-adds), reading and writing
// the interleaved 16-bit block itself: the default pass wherever it runs, AVX-512 or not. Its samples differ
// from the double-precision passes' by rounding alone, far below what the 16-bit output can carry.
#pragma once

#include <cstdint>

#include "telqua/engine/OverdriveLanes.h"

// True where the processor (and the system) runs AVX2 and FMA.
bool OverdriveSingleLanesAvailable();
// Runs n stereo frames of pcm in place; cubics is the diode table in single precision, laid out as
// k.cubics; states holds the left channel's state, then the right's.
void OverdriveSingleLanesRun(const OverdriveLanes& k, const float* cubics, std::int16_t* pcm,
                             OverdriveLaneState* states, int n);
