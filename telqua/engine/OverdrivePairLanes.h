// The overdrive's per-sample pass for a stereo block with both channels' four sub-samples side by side
// in one 512-bit register (AVX-512), reading and writing the interleaved 16-bit block itself. Built in a
// source file of its own so that nothing else is compiled for that processor. Each lane does the
// operations of the AVX2 pass in the same order, without fused multiply-adds, and the samples are
// converted as the engine converts them, so the block ends as the AVX2 pass leaves it.
#pragma once

#include <cstdint>

#include "telqua/engine/OverdriveLanes.h"

// True where the processor (and the system) runs AVX-512 (F, DQ, VL), unless turned off.
bool OverdrivePairLanesAvailable();
// ORV_TELQUA_NO_AVX512 set (and not "0") in the environment: the passes for processors without AVX-512
// run here too, so that they can be measured on a machine that has it.
bool OverdrivePairLanesTurnedOff();
// ORV_TELQUA_OVERDRIVE_AVX512 set (and not "0"): the AVX-512 pass rather than the single-precision one,
// the faster where both run, so that the two can be measured side by side.
bool OverdrivePairLanesAskedFor();
// Runs n stereo frames of pcm in place; states holds the left channel's state, then the right's.
void OverdrivePairLanesRun(const OverdriveLanes& k, std::int16_t* pcm, OverdriveLaneState* states, int n);
