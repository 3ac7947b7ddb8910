// The overdrive's per-sample pass with the four sub-samples of a sample side by side in one 256-bit
// register (AVX2), built in a source file of its own so that nothing else is compiled for that
// processor. Each lane does the operations of the two-lane pass in the same order, without fused
// multiply-adds, so both give the same samples.
#pragma once

struct OverdriveLanes {
  // The diode table: per interval {c0, c1, c2, c3}, one past the end holding the last value.
  const double* cubics = nullptr;
  double perStep = 0, intervals = 0;
  double grow[4] = {}, fromLast[4] = {}, fromNext[4] = {};
  // The four-step cascade: column j of the state and input matrices (rows: first section's two
  // states, then the second's), and the last output's weights on the state and the inputs.
  double byState[4][4] = {}, byInput[4][4] = {};
  double outByState[4] = {}, outByInput[4] = {};
};

// Per channel: the last scaled input, the smoothed input, the cascade's four states.
struct OverdriveLaneState {
  double last = 0, smooth = 0;
  double z[4] = {};
};

// True where the processor (and the system) runs AVX2.
bool OverdriveLanesAvailable();
// Runs `count` (1 or 2) channels of n samples in place.
void OverdriveLanesRun(const OverdriveLanes& k, float* const* bufs, OverdriveLaneState* states, int count, int n);
