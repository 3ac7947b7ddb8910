/*
 * Runs the overdrive on an interleaved stereo 16-bit block in double precision with AVX-512, and
 * reports whether that pass can run or was asked for through the environment. Each stretch of up
 * to 256 frames goes through three steps. The inputs are scaled into the pair buffer x, behind the
 * previous stretch's last pair. Node then fills v with every frame's node voltages, carrying the
 * smoothed input. Cascade then turns v into outputs frame by frame, carrying z, and those outputs
 * overwrite the block. Channel state is spread into lanes at the start and written back at the
 * end, so the next call continues from it.
 */
#include "telqua/engine/OverdrivePairLanes.h"

#include <cstdlib>
#include <cstring>

namespace {

// True only when the variable exists, is non-empty and is not exactly "0", so "00" or "false"
// count as set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0;
}

}  // namespace

// Read afresh on each call, but OverdrivePairLanesAvailable keeps its first answer in a static.
bool OverdrivePairLanesTurnedOff() {
  return Set("ORV_TELQUA_NO_AVX512");
}

bool OverdrivePairLanesAskedFor() {
  // Read once, on the first call; later changes to the environment are not seen.
  static const bool asked = Set("ORV_TELQUA_OVERDRIVE_AVX512");
  return asked;
}

#if defined(__x86_64__) && defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__AVX512VL__)
// GCC's 512-bit intrinsics start from a deliberately undefined register, which its flow analysis
// reports as a value used before it is set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstdint>

namespace {

#define ORV_LANES_INLINE inline __attribute__((always_inline))

// Lane 2j + c holds sub-sample (or state row) j of channel c: a 128-bit lane is one sub-sample of both
// channels, so one shuffle broadcasts it and one load broadcasts an input pair.
__m512d Twice(const double* four) {
  // {a, b, c, d} becomes {a, a, b, b, c, c, d, d}, so one per-sub-sample constant serves both
  // channels' lanes.
  return _mm512_setr_pd(four[0], four[0], four[1], four[1], four[2], four[2], four[3], four[3]);
}

struct Consts {
  __m512d quarter, grow, fromLast, fromNext, byState[4], byInput[4], outByState, outByInput;
  __m512d perStep, top, half, shift, scale, sign, thousand, inScale;
  __m512i transposeLow, transposeHigh;
  __m256 low16, high16;
};

Consts Load(const OverdriveLanes& k) {
  Consts c;
  // Sub-sample j lies j/4 of the way from the last input to this one: with last 1 and this 2, u is
  // 1, 1.25, 1.5, 1.75.
  const double quarter[4] = {0, 0.25, 0.5, 0.75};
  c.quarter = Twice(quarter);
  c.grow = Twice(k.grow);
  c.fromLast = Twice(k.fromLast);
  c.fromNext = Twice(k.fromNext);
  for (int j = 0; j < 4; ++j) {
    c.byState[j] = Twice(k.byState[j]);
    c.byInput[j] = Twice(k.byInput[j]);
  }
  c.outByState = Twice(k.outByState);
  c.outByInput = Twice(k.outByInput);
  c.perStep = _mm512_set1_pd(k.perStep);
  c.top = _mm512_set1_pd(k.intervals);
  c.half = _mm512_set1_pd(0.5);
  c.shift = _mm512_set1_pd(6755399441055744.0);
  c.scale = _mm512_set1_pd(1.0 / 4700);
  c.sign = _mm512_set1_pd(-0.0);
  c.thousand = _mm512_set1_pd(1000);
  // Must equal the 0.0032 of the scalar tail loop, so frames from both loops are scaled alike.
  c.inScale = _mm512_set1_pd(0.0032);
  // Indices of 8 and above select from the second source of the two-source permute.
  c.transposeLow = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
  c.transposeHigh = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
  c.low16 = _mm256_set1_ps(-32768.0f);
  c.high16 = _mm256_set1_ps(32767.0f);
  return c;
}

// The diode's voltage for eight currents: the table's cubic at each, with the current's sign.
ORV_LANES_INLINE __m512d Diode(const Consts& c, const double* cubics, __m512d b) {
  const __m512d mag = _mm512_andnot_pd(c.sign, b);
  // The smaller of x and the top, the top where x is not a number: the two-lane pass's select.
  const __m512d x = _mm512_min_pd(_mm512_mul_pd(mag, c.perStep), c.top);
  // Adding c.shift and subtracting it again rounds x - 0.5 to an integer. t is x's distance past
  // that integer, and the integer is read from shifted's low bits: x = 2.7 gives index 2 and t =
  // 0.7.
  const __m512d shifted = _mm512_add_pd(_mm512_sub_pd(x, c.half), c.shift);
  const __m512d t = _mm512_sub_pd(x, _mm512_sub_pd(shifted, c.shift));
  const __m256i index = _mm512_cvtepi64_epi32(_mm512_castpd_si512(shifted));
  const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
  const double* r[8];
  // Each interval's row is four doubles, so the index is scaled by 4.
  r[0] = cubics + 4 * static_cast<std::uint32_t>(_mm_cvtsi128_si32(low));
  r[1] = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(low, 1));
  r[2] = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(low, 2));
  r[3] = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(low, 3));
  r[4] = cubics + 4 * static_cast<std::uint32_t>(_mm_cvtsi128_si32(high));
  r[5] = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(high, 1));
  r[6] = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(high, 2));
  r[7] = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(high, 3));
  // Rows {c0, c1, c2, c3} of lanes l and l + 4 in one register, then a 4 x 8 transpose.
  const __m512d a =
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(r[0])), _mm256_loadu_pd(r[4]), 1);
  const __m512d b1 =
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(r[1])), _mm256_loadu_pd(r[5]), 1);
  const __m512d c2 =
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(r[2])), _mm256_loadu_pd(r[6]), 1);
  const __m512d d3 =
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(r[3])), _mm256_loadu_pd(r[7]), 1);
  // After the unpacks and the two-source permutes, k0..k3 each hold one coefficient for the eight
  // lanes in lane order. For example, k0 is c0 of rows r[0]..r[7].
  const __m512d abEven = _mm512_unpacklo_pd(a, b1), abOdd = _mm512_unpackhi_pd(a, b1);
  const __m512d cdEven = _mm512_unpacklo_pd(c2, d3), cdOdd = _mm512_unpackhi_pd(c2, d3);
  const __m512d k0 = _mm512_permutex2var_pd(abEven, c.transposeLow, cdEven);
  const __m512d k2 = _mm512_permutex2var_pd(abEven, c.transposeHigh, cdEven);
  const __m512d k1 = _mm512_permutex2var_pd(abOdd, c.transposeLow, cdOdd);
  const __m512d k3 = _mm512_permutex2var_pd(abOdd, c.transposeHigh, cdOdd);
  // Horner's form with separate multiplies and adds, in the AVX2 pass's order, so each lane rounds
  // as it does there.
  const __m512d d = _mm512_add_pd(
      k0, _mm512_mul_pd(t, _mm512_add_pd(k1, _mm512_mul_pd(t, _mm512_add_pd(k2, _mm512_mul_pd(t, k3))))));
  return _mm512_or_pd(_mm512_andnot_pd(c.sign, d), _mm512_and_pd(c.sign, b));
}

// Both channels' four sub-sample node voltages from the last input pair to this one (x: last, then this).
ORV_LANES_INLINE __m512d Node(const Consts& c, const double* cubics, const double* x, __m512d& smooth) {
  // x[0..1] is the last left/right pair and x[2..3] this one. The broadcast puts channel c in lane
  // 2j + c for every j.
  const __m512d vLast = _mm512_broadcast_f64x2(_mm_load_pd(x)),
                vIn = _mm512_broadcast_f64x2(_mm_load_pd(x + 2));
  const __m512d u = _mm512_add_pd(vLast, _mm512_mul_pd(c.quarter, _mm512_sub_pd(vIn, vLast)));
  // Summed as (grow·smooth + fromLast·last) + fromNext·this. This grouping fixes the rounding that
  // the other passes reproduce.
  const __m512d s =
      _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(c.grow, smooth), _mm512_mul_pd(c.fromLast, vLast)),
                    _mm512_mul_pd(c.fromNext, vIn));
  // Sub-sample 3's smoothed value goes to all four 128-bit lanes, so each of the next frame's
  // sub-samples starts from it.
  smooth = _mm512_shuffle_f64x2(s, s, 0xFF);
  return _mm512_add_pd(u, Diode(c, cubics, _mm512_mul_pd(_mm512_sub_pd(u, s), c.scale)));
}

// Both sections over both channels' four sub-samples; the last output left as its two products.
ORV_LANES_INLINE void Cascade(const Consts& c, __m512d& z, const __m512d* in, __m512d& p, __m512d& q) {
  // One frame of v is eight doubles, and lanes + 2j is sub-sample j of both channels.
  const double* lanes = reinterpret_cast<const double*>(in);
  const __m512d x = _mm512_load_pd(lanes);
  const __m512d x0 = _mm512_broadcast_f64x2(_mm_load_pd(lanes)),
                x1 = _mm512_broadcast_f64x2(_mm_load_pd(lanes + 2));
  const __m512d x2 = _mm512_broadcast_f64x2(_mm_load_pd(lanes + 4)),
                x3 = _mm512_broadcast_f64x2(_mm_load_pd(lanes + 6));
  const __m512d fromIn =
      _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(c.byInput[0], x0), _mm512_mul_pd(c.byInput[1], x1)),
                    _mm512_add_pd(_mm512_mul_pd(c.byInput[2], x2), _mm512_mul_pd(c.byInput[3], x3)));
  // The output terms use the input and the state from before the update. They are summed across
  // lanes later, in Halves or the tail loop.
  p = _mm512_mul_pd(c.outByInput, x);
  q = _mm512_mul_pd(c.outByState, z);
  // Each zj repeats state row j of both channels. New row r is the sum over j of byState[j] row r
  // times zj, plus fromIn.
  const __m512d z0 = _mm512_shuffle_f64x2(z, z, 0x00), z1 = _mm512_shuffle_f64x2(z, z, 0x55);
  const __m512d z2 = _mm512_shuffle_f64x2(z, z, 0xAA), z3 = _mm512_shuffle_f64x2(z, z, 0xFF);
  z = _mm512_add_pd(
      fromIn, _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(c.byState[0], z0), _mm512_mul_pd(c.byState[1], z1)),
                            _mm512_add_pd(_mm512_mul_pd(c.byState[2], z2), _mm512_mul_pd(c.byState[3], z3))));
}

// Two samples' outputs before the last addition: ((p0 + p2) + (q0 + q2)) and ((p1 + p3) + (q1 + q3)) of
// each channel, the first sample's in the low half.
ORV_LANES_INLINE __m512d Halves(__m512d p0, __m512d q0, __m512d p1, __m512d q1) {
  const __m512d outIn = _mm512_add_pd(_mm512_shuffle_f64x2(p0, p1, 0x44), _mm512_shuffle_f64x2(p0, p1, 0xEE));
  const __m512d outState =
      _mm512_add_pd(_mm512_shuffle_f64x2(q0, q1, 0x44), _mm512_shuffle_f64x2(q0, q1, 0xEE));
  return _mm512_add_pd(outIn, outState);
}

ORV_LANES_INLINE std::int16_t ToPcm16(float v) {
  v = v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
  v = v != v ? 0.0f : v;
  return static_cast<std::int16_t>(static_cast<int>(v));
}

// This sets the frames per stretch, and with them the sizes of x and v.
constexpr int kStretch = 256;

}  // namespace

bool OverdrivePairLanesAvailable() {
  static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl") && !OverdrivePairLanesTurnedOff();
  return avx512;
}

// states must hold two entries. With n = 0 no stretch runs, and the states are written back as
// they were read.
void OverdrivePairLanesRun(const OverdriveLanes& k, std::int16_t* pcm, OverdriveLaneState* states, int n) {
  const Consts c = Load(k);
  const double* cubics = k.cubics;
  __m512d smooth = _mm512_setr_pd(states[0].smooth, states[1].smooth, states[0].smooth, states[1].smooth,
                                  states[0].smooth, states[1].smooth, states[0].smooth, states[1].smooth);
  __m512d z = _mm512_setr_pd(states[0].z[0], states[1].z[0], states[0].z[1], states[1].z[1], states[0].z[2],
                             states[1].z[2], states[0].z[3], states[1].z[3]);
  // The scaled input pairs of a stretch after the last pair of the stretch before.
  alignas(64) double x[2 * (kStretch + 4)];
  x[0] = states[0].last;
  x[1] = states[1].last;
  __m512d v[kStretch];
  // n = 600 runs stretches of 256, 256 and 88 frames.
  for (int at = 0; at < n; at += kStretch) {
    const int m = n - at < kStretch ? n - at : kStretch;
    const std::int16_t* in = pcm + 2 * at;
    int i = 0;
    // Four frames are eight int16 values, one 128-bit load widened to eight doubles.
    for (; i + 4 <= m; i += 4) {
      const __m256i wide =
          _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i)));
      _mm512_storeu_pd(x + 2 + 2 * i, _mm512_mul_pd(_mm512_cvtepi32_pd(wide), c.inScale));
    }
    for (; i < m; ++i) {
      x[2 + 2 * i] = static_cast<double>(in[2 * i]) * 0.0032;
      x[3 + 2 * i] = static_cast<double>(in[2 * i + 1]) * 0.0032;
    }
    for (i = 0; i < m; ++i) v[i] = Node(c, cubics, x + 2 * i, smooth);
    std::int16_t* out = pcm + 2 * at;
    i = 0;
    for (; i + 4 <= m; i += 4) {
      __m512d p[4], q[4];
      for (int j = 0; j < 4; ++j) Cascade(c, z, &v[i + j], p[j], q[j]);
      const __m512d ab = Halves(p[0], q[0], p[1], q[1]), cd = Halves(p[2], q[2], p[3], q[3]);
      // Selector 0x88 takes each frame's first pair-sum and 0xDD its second. Their sum holds
      // frames 0 to 3 in order, left then right, as the block stores them.
      const __m512d sums =
          _mm512_add_pd(_mm512_shuffle_f64x2(ab, cd, 0x88), _mm512_shuffle_f64x2(ab, cd, 0xDD));
      // The result is rounded to float, held to the 16-bit range and truncated toward zero, giving
      // four frames' samples.
      const __m256 f = _mm512_cvtpd_ps(_mm512_mul_pd(sums, c.thousand));
      const __m256 clamped = _mm256_min_ps(_mm256_max_ps(f, c.low16), c.high16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                       _mm256_cvtepi32_epi16(_mm256_cvttps_epi32(clamped)));
    }
    for (; i < m; ++i) {
      __m512d p, q;
      Cascade(c, z, &v[i], p, q);
      const __m256d outIn = _mm256_add_pd(_mm512_castpd512_pd256(p), _mm512_extractf64x4_pd(p, 1));
      const __m256d outState = _mm256_add_pd(_mm512_castpd512_pd256(q), _mm512_extractf64x4_pd(q, 1));
      const __m256d o = _mm256_add_pd(outIn, outState);
      const __m128d sum = _mm_add_pd(_mm256_castpd256_pd128(o), _mm256_extractf128_pd(o, 1));
      alignas(16) double both[2];
      _mm_store_pd(both, sum);
      out[2 * i] = ToPcm16(static_cast<float>(both[0] * 1000));
      out[2 * i + 1] = ToPcm16(static_cast<float>(both[1] * 1000));
    }
    // The stretch's last pair, at x[2m] and x[2m + 1], moves to the front, so the next stretch's
    // first Node interpolates from it.
    x[0] = x[2 * m];
    x[1] = x[2 * m + 1];
  }
  // Lane 2r + ch goes back to channel ch's row r. Every sub-sample lane of smooth holds the same
  // value, so lane ch is enough.
  alignas(64) double zs[8], ss[8];
  _mm512_store_pd(zs, z);
  _mm512_store_pd(ss, smooth);
  for (int ch = 0; ch < 2; ++ch) {
    states[ch].last = x[ch];
    states[ch].smooth = ss[ch];
    for (int r = 0; r < 4; ++r) states[ch].z[r] = zs[2 * r + ch];
  }
}

#else

// Built without AVX-512 targets: the pass reports itself unavailable, and the Run stub leaves pcm
// and states untouched.
bool OverdrivePairLanesAvailable() {
  return false;
}

void OverdrivePairLanesRun(const OverdriveLanes&, std::int16_t*, OverdriveLaneState*, int) {}

#endif
