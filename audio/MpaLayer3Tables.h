// Fixed tables of Layer III: scale-factor band boundaries, pretab, slen and the partitions of
// the lower sampling frequencies.
#pragma once

#include <cstdint>

struct MpaScaleFactorBands {
  std::int16_t longBounds[23];   // line where long band i begins; [22] = 576
  std::int16_t shortBounds[14];  // line (within one window) where short band i begins; [13] = 192
};

// By sampling frequency: 0-2 MPEG-1 (44.1, 48, 32 kHz), 3-5 MPEG-2 (22.05, 24, 16 kHz),
// 6-8 MPEG-2.5 (11.025, 12, 8 kHz).
const MpaScaleFactorBands& MpaBandsFor(int version, int rateIndex);
// The row of those tables that MpaBandsFor gives.
int MpaBandsRow(int version, int rateIndex);

extern const std::uint8_t kMpaPretab[22];
extern const std::uint8_t kMpaSlen[2][16];
// Number of scale factors in each of four partitions: [table][0 long, 1 short, 2 mixed][part].
extern const std::uint8_t kMpaLsfPartitions[6][3][4];
