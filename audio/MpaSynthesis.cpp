#include "audio/MpaSynthesis.h"

#include <cmath>
#include <cstring>

#include "audio/MpaSimd.h"


namespace {

// The synthesis window of ISO/IEC 11172-3 (Table 3-B.3) in units of 2^-16: entries 0..256 of its
// prototype; D[i] takes entry min(i, 512 - i) with the sign flipped in every odd block of 64.
const int kWindowHalf[257] = {
    0,     -1,    -1,    -1,    -1,    -1,    -1,    -2,    -2,    -2,    -2,    -3,    -3,    -4,    -4,
    -5,    -5,    -6,    -7,    -7,    -8,    -9,    -10,   -11,   -13,   -14,   -16,   -17,   -19,   -21,
    -24,   -26,   -29,   -31,   -35,   -38,   -41,   -45,   -49,   -53,   -58,   -63,   -68,   -73,   -79,
    -85,   -91,   -97,   -104,  -111,  -117,  -125,  -132,  -139,  -147,  -154,  -161,  -169,  -176,  -183,
    -190,  -196,  -202,  -208,  -213,  -218,  -222,  -225,  -227,  -228,  -228,  -227,  -224,  -221,  -215,
    -208,  -200,  -189,  -177,  -163,  -146,  -127,  -106,  -83,   -57,   -29,   2,     36,    72,    111,
    153,   197,   244,   294,   347,   401,   459,   519,   581,   645,   711,   779,   848,   919,   991,
    1064,  1137,  1210,  1283,  1356,  1428,  1498,  1567,  1634,  1698,  1759,  1817,  1870,  1919,  1962,
    2001,  2032,  2057,  2075,  2085,  2087,  2080,  2063,  2037,  2000,  1952,  1893,  1822,  1739,  1644,
    1535,  1414,  1280,  1131,  970,   794,   605,   402,   185,   -45,   -288,  -545,  -814,  -1095, -1388,
    -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788, -5153, -5517, -5879, -6237, -6589,
    -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585, -9727, -9838, -9916, -9959,
    -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134, -6574, -5959, -5288,
    -4561, -3776, -2935, -2037, -1082, -70,   998,   2122,  3300,  4533,  5818,  7154,  8540,  9975,  11455,
    12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640, 37489,
    39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856,
    74992, 75038,
};

using Floats8 = MpaFloats8;
using Ints8 = MpaInts8;
using Shorts8 = MpaShorts8;
#define LOAD8 MPA_LOAD8
#define STORE8 MPA_STORE8

// Which DCT value feeds the two halves of output j's windowing (see the matrixing below).
constexpr int EvenSource(int j) {
  return j < 16 ? 16 + j : j == 16 ? 16 : 48 - j;
}
constexpr int OddSource(int j) {
  return j < 16 ? 16 - j : j - 16;
}

struct SynthesisTables {
  // Window coefficients of each output, each repeated in eight lanes: [output][2 * q + half] for
  // the 16 taps, with the matrixing signs folded in.
  alignas(32) Floats8 window[32][16];
  float dctCos[31];  // 0.5 / cos((2i + 1) pi / (4n)) for n = 16, 8, 4, 2, 1

  SynthesisTables() {
    float d[512];
    for (int i = 0; i < 512; ++i) {
      const double v = kWindowHalf[i <= 256 ? i : 512 - i] / 65536.0;
      d[i] = static_cast<float>(((i / 64) & 1) ? -v : v);
    }
    // The 64 matrixing values of a block are the 32 DCT values x: v[i] = x[16 + i] for i < 16,
    // v[16] = 0, v[i] = -x[48 - i] up to 47 and v[i] = -x[i - 48] above. Output j sums
    // v[j] * D[64q + j] of block n - 2q and v[32 + j] * D[64q + 32 + j] of block n - 2q - 1.
    for (int j = 0; j < 32; ++j) {
      const float evenSign = j < 16 ? 1.0f : j == 16 ? 0.0f : -1.0f;
      for (int q = 0; q < 8; ++q) {
        window[j][2 * q] = Floats8{} + evenSign * d[64 * q + j];
        window[j][2 * q + 1] = Floats8{} - d[64 * q + 32 + j];
      }
    }
    int k = 0;
    for (int n = 16; n >= 1; n /= 2)
      for (int i = 0; i < n; ++i)
        dctCos[k++] = static_cast<float>(0.5 / std::cos((2 * i + 1) * M_PI / (4 * n)));
  }
};

const SynthesisTables& Tables() {
  static const SynthesisTables tables;
  return tables;
}

// DCT-II by recursive halving: out[k] = sum in[n] cos(pi (2n + 1) k / (2N)); T is a float or a
// vector of floats, one block in each lane.
template <int N, typename T>
__attribute__((always_inline)) inline void Dct(const T* in, T* out, const float* coef) {
  if constexpr (N == 1) {
    out[0] = in[0];
  } else {
    constexpr int H = N / 2;
    T a[H], b[H], ea[H], eb[H];
    for (int n = 0; n < H; ++n) {
      a[n] = in[n] + in[N - 1 - n];
      b[n] = (in[n] - in[N - 1 - n]) * coef[n];
    }
    Dct<H>(a, ea, coef + H);
    Dct<H>(b, eb, coef + H);
    for (int k = 0; k < H - 1; ++k) {
      out[2 * k] = ea[k];
      out[2 * k + 1] = eb[k] + eb[k + 1];
    }
    out[N - 2] = ea[H - 1];
    out[N - 1] = eb[H - 1];
  }
}

// Eight rows of eight values to eight columns.
__attribute__((always_inline)) inline void Transpose8(Ints8* r) {
  const Ints8 t0 = __builtin_shufflevector(r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
  const Ints8 t1 = __builtin_shufflevector(r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
  const Ints8 t2 = __builtin_shufflevector(r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
  const Ints8 t3 = __builtin_shufflevector(r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
  const Ints8 t4 = __builtin_shufflevector(r[4], r[5], 0, 8, 1, 9, 4, 12, 5, 13);
  const Ints8 t5 = __builtin_shufflevector(r[4], r[5], 2, 10, 3, 11, 6, 14, 7, 15);
  const Ints8 t6 = __builtin_shufflevector(r[6], r[7], 0, 8, 1, 9, 4, 12, 5, 13);
  const Ints8 t7 = __builtin_shufflevector(r[6], r[7], 2, 10, 3, 11, 6, 14, 7, 15);
  const Ints8 u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
  const Ints8 u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
  const Ints8 u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
  const Ints8 u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
  const Ints8 u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
  const Ints8 u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
  const Ints8 u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
  const Ints8 u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
  r[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
  r[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
  r[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
  r[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
  r[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
  r[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
  r[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
  r[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

using Samples = std::int32_t[32][MpaSynthesis::kMaxBlocks];  // [output][block], clipped

// The filterbank of one channel over consecutive blocks, eight blocks at a time in the lanes of
// a vector: the DCT of each block is kept per DCT value over time (x[k][time]), so that the
// windowing of output j for eight consecutive blocks reads eight consecutive times of two such
// series.
__attribute__((always_inline)) inline void Window(float (*x)[MpaSynthesis::kTimeSpan], const float* in, int stride,
                                                  int blocks, Samples& samples) {
  const SynthesisTables& t = Tables();
  constexpr int kHistory = MpaSynthesis::kHistory;
  for (int b0 = 0; b0 < blocks; b0 += 8) {
    Floats8 lanes[32], dct[32];
    for (int sb = 0; sb < 32; ++sb) lanes[sb] = LOAD8(in + sb * stride + b0);
    Dct<32>(lanes, dct, t.dctCos);
    for (int k = 0; k < 32; ++k) STORE8(&x[k][kHistory + b0]) = dct[k];
  }

  const Floats8 top = Floats8{} + 32767.0f;
  const Floats8 bottom = Floats8{} - 32768.0f;
  for (int j = 0; j < 32; ++j) {
    const Floats8* w = t.window[j];
    const float* even = x[EvenSource(j)] + kHistory;
    const float* odd = x[OddSource(j)] + kHistory - 1;
    for (int b0 = 0; b0 < blocks; b0 += 8) {
      Floats8 acc = {};
#pragma GCC unroll 8
      for (int q = 0; q < 8; ++q)
        acc += w[2 * q] * LOAD8(even + b0 - 2 * q) + w[2 * q + 1] * LOAD8(odd + b0 - 2 * q);
      acc = acc > top ? top : acc;
      acc = acc < bottom ? bottom : acc;
      // Adding 1.5 * 2^23 leaves the value rounded to nearest (ties to even) in the low mantissa
      // bits.
      const Ints8 rounded = reinterpret_cast<Ints8>(acc + 12582912.0f) - 0x4B400000;
      std::memcpy(&samples[j][b0], &rounded, sizeof(rounded));
    }
  }

  // Keep the newest blocks as the history of the next run.
  for (int k = 0; k < 32; ++k) std::memmove(x[k], x[k] + blocks, sizeof(float) * kHistory);
}

// Writes the samples block by block, the channels interleaved.
__attribute__((always_inline)) inline void Interleave(const Samples* samples, int channels, int blocks,
                                                      std::int16_t* out) {
  for (int b0 = 0; b0 < blocks; b0 += 8) {
    const int count = blocks - b0 < 8 ? blocks - b0 : 8;
    for (int j0 = 0; j0 < 32; j0 += 8) {
      Ints8 left[8], right[8];
      for (int r = 0; r < 8; ++r) std::memcpy(&left[r], &samples[0][j0 + r][b0], sizeof(Ints8));
      Transpose8(left);
      if (channels == 1) {
        for (int c = 0; c < count; ++c) {
          const Shorts8 s = __builtin_convertvector(left[c], Shorts8);
          std::memcpy(out + (b0 + c) * 32 + j0, &s, sizeof(s));
        }
        continue;
      }
      for (int r = 0; r < 8; ++r) std::memcpy(&right[r], &samples[1][j0 + r][b0], sizeof(Ints8));
      Transpose8(right);
      for (int c = 0; c < count; ++c) {
        // Left in the low half of each 32-bit pair, as little-endian interleaved samples lie.
        const Ints8 pairs = (left[c] & 0xFFFF) | (right[c] << 16);
        std::memcpy(out + ((b0 + c) * 32 + j0) * 2, &pairs, sizeof(pairs));
      }
    }
  }
}

__attribute__((always_inline)) inline void RunChannels(MpaSynthesis::State* const* states, const float* const* in,
                                                       int stride, int blocks, int channels, std::int16_t* out) {
  alignas(32) Samples samples[2];
  for (int ch = 0; ch < channels; ++ch) Window(states[ch]->x, in[ch], stride, blocks, samples[ch]);
  Interleave(samples, channels, blocks, out);
}

#if MPA_HAVE_AVX2_VARIANT
MPA_AVX2_VARIANT void RunAvx2(MpaSynthesis::State* const* states, const float* const* in, int stride,
                                             int blocks, int channels, std::int16_t* out) {
  RunChannels(states, in, stride, blocks, channels, out);
}
#endif

void RunGeneric(MpaSynthesis::State* const* states, const float* const* in, int stride, int blocks, int channels,
                std::int16_t* out) {
  RunChannels(states, in, stride, blocks, channels, out);
}

}  // namespace

void MpaSynthesis::Reset() {
  std::memset(&state_, 0, sizeof(state_));
}

void MpaSynthesis::Run(MpaSynthesis* banks, int channels, const float* const* subbands, int stride, int blocks,
                       std::int16_t* out) {
  State* states[2] = {&banks[0].state_, channels > 1 ? &banks[1].state_ : nullptr};
#if MPA_HAVE_AVX2_VARIANT
  if (MpaHasAvx2()) {
    RunAvx2(states, subbands, stride, blocks, channels, out);
    return;
  }
#endif
  RunGeneric(states, subbands, stride, blocks, channels, out);
}

void MpaSynthesis::Block(const float* subbands, std::int16_t* out) {
  alignas(32) float lanes[32][8] = {};
  for (int sb = 0; sb < 32; ++sb) lanes[sb][0] = subbands[sb];
  const float* in = lanes[0];
  Run(this, 1, &in, 8, 1, out);
}
