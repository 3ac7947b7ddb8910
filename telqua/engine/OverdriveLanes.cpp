#include "telqua/engine/OverdriveLanes.h"

#if defined(__x86_64__) && defined(__AVX2__)
#include <immintrin.h>

#include <cstdint>

namespace {

// The steps of a sample are small; a call between them would cost as much as their work.
#define ORV_LANES_INLINE inline __attribute__((always_inline))

ORV_LANES_INLINE float Clamp16(float v) {
  return v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
}

struct Consts {
  __m256d quarter, grow, fromLast, fromNext, byState[4], byInput[4], outByState, outByInput;
  __m256d perStep, top, half, shift, scale, sign, thousand, inScale;
  __m128 low16, high16;
};

Consts Load(const OverdriveLanes& k) {
  Consts c;
  c.quarter = _mm256_setr_pd(0, 0.25, 0.5, 0.75);
  c.grow = _mm256_loadu_pd(k.grow);
  c.fromLast = _mm256_loadu_pd(k.fromLast);
  c.fromNext = _mm256_loadu_pd(k.fromNext);
  for (int j = 0; j < 4; ++j) {
    c.byState[j] = _mm256_loadu_pd(k.byState[j]);
    c.byInput[j] = _mm256_loadu_pd(k.byInput[j]);
  }
  c.outByState = _mm256_loadu_pd(k.outByState);
  c.outByInput = _mm256_loadu_pd(k.outByInput);
  c.perStep = _mm256_set1_pd(k.perStep);
  c.top = _mm256_set1_pd(k.intervals);
  c.half = _mm256_set1_pd(0.5);
  c.shift = _mm256_set1_pd(6755399441055744.0);
  c.scale = _mm256_set1_pd(1.0 / 4700);
  c.sign = _mm256_set1_pd(-0.0);
  c.thousand = _mm256_set1_pd(1000);
  c.inScale = _mm256_set1_pd(0.0032);
  c.low16 = _mm_set1_ps(-32768.0f);
  c.high16 = _mm_set1_ps(32767.0f);
  return c;
}

// The diode's voltage for four currents: the table's cubic at each, with the current's sign.
ORV_LANES_INLINE __m256d Diode(const Consts& c, const double* cubics, __m256d b) {
  const __m256d mag = _mm256_andnot_pd(c.sign, b);
  __m256d x = _mm256_mul_pd(mag, c.perStep);
  x = _mm256_blendv_pd(c.top, x, _mm256_cmp_pd(x, c.top, _CMP_LT_OQ));
  const __m256d shifted = _mm256_add_pd(_mm256_sub_pd(x, c.half), c.shift);
  const __m256d t = _mm256_sub_pd(x, _mm256_sub_pd(shifted, c.shift));
  // The rows straight from the register: through memory, four narrow loads would wait on one wide store.
  const __m128i low = _mm256_castsi256_si128(_mm256_castpd_si256(shifted));
  const __m128i high = _mm256_extracti128_si256(_mm256_castpd_si256(shifted), 1);
  const double* r0 = cubics + 4 * static_cast<std::uint32_t>(_mm_cvtsi128_si32(low));
  const double* r1 = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(low, 2));
  const double* r2 = cubics + 4 * static_cast<std::uint32_t>(_mm_cvtsi128_si32(high));
  const double* r3 = cubics + 4 * static_cast<std::uint32_t>(_mm_extract_epi32(high, 2));
  // Lanes 0 and 2 in one register, 1 and 3 in another; unpacking gives each coefficient's four.
  const __m256d a01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r0)), _mm_loadu_pd(r2), 1);
  const __m256d b01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r1)), _mm_loadu_pd(r3), 1);
  const __m256d a23 =
      _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r0 + 2)), _mm_loadu_pd(r2 + 2), 1);
  const __m256d b23 =
      _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r1 + 2)), _mm_loadu_pd(r3 + 2), 1);
  const __m256d k0 = _mm256_unpacklo_pd(a01, b01), k1 = _mm256_unpackhi_pd(a01, b01);
  const __m256d k2 = _mm256_unpacklo_pd(a23, b23), k3 = _mm256_unpackhi_pd(a23, b23);
  const __m256d d = _mm256_add_pd(
      k0, _mm256_mul_pd(t, _mm256_add_pd(k1, _mm256_mul_pd(t, _mm256_add_pd(k2, _mm256_mul_pd(t, k3))))));
  return _mm256_or_pd(_mm256_andnot_pd(c.sign, d), _mm256_and_pd(c.sign, b));
}

// The four sub-samples' node voltages from the last input to this one.
// x[0] is the last input, x[1] this one; the smoothed input is kept in all four lanes.
ORV_LANES_INLINE __m256d Node(const Consts& c, const double* cubics, const double* x, __m256d& smooth) {
  const __m256d vLast = _mm256_broadcast_sd(x), vIn = _mm256_broadcast_sd(x + 1);
  const __m256d u = _mm256_add_pd(vLast, _mm256_mul_pd(c.quarter, _mm256_sub_pd(vIn, vLast)));
  const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c.grow, smooth), _mm256_mul_pd(c.fromLast, vLast)),
                                  _mm256_mul_pd(c.fromNext, vIn));
  smooth = _mm256_permute4x64_pd(s, 0xFF);
  return _mm256_add_pd(u, Diode(c, cubics, _mm256_mul_pd(_mm256_sub_pd(u, s), c.scale)));
}

// Both sections over the four sub-samples. The last output is left as its two products with the
// inputs and with the state before, summed across lanes four samples at a time (Sums).
// The sub-samples come from memory, where each is broadcast by the load itself without a shuffle.
ORV_LANES_INLINE void Cascade(const Consts& c, __m256d& z, const __m256d* in, __m256d& p, __m256d& q) {
  const double* lanes = reinterpret_cast<const double*>(in);
  const __m256d x = _mm256_load_pd(lanes);
  const __m256d x0 = _mm256_broadcast_sd(lanes), x1 = _mm256_broadcast_sd(lanes + 1);
  const __m256d x2 = _mm256_broadcast_sd(lanes + 2), x3 = _mm256_broadcast_sd(lanes + 3);
  const __m256d fromIn = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c.byInput[0], x0), _mm256_mul_pd(c.byInput[1], x1)),
                                       _mm256_add_pd(_mm256_mul_pd(c.byInput[2], x2), _mm256_mul_pd(c.byInput[3], x3)));
  p = _mm256_mul_pd(c.outByInput, x);
  q = _mm256_mul_pd(c.outByState, z);
  const __m256d z0 = _mm256_permute4x64_pd(z, 0x00), z1 = _mm256_permute4x64_pd(z, 0x55);
  const __m256d z2 = _mm256_permute4x64_pd(z, 0xAA), z3 = _mm256_permute4x64_pd(z, 0xFF);
  z = _mm256_add_pd(fromIn, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c.byState[0], z0), _mm256_mul_pd(c.byState[1], z1)),
                                         _mm256_add_pd(_mm256_mul_pd(c.byState[2], z2), _mm256_mul_pd(c.byState[3], z3))));
}

// One output: ((p0 + p2) + (q0 + q2)) + ((p1 + p3) + (q1 + q3)).
ORV_LANES_INLINE double Sum(__m256d p, __m256d q) {
  const __m128d outIn = _mm_add_pd(_mm256_castpd256_pd128(p), _mm256_extractf128_pd(p, 1));
  const __m128d outState = _mm_add_pd(_mm256_castpd256_pd128(q), _mm256_extractf128_pd(q, 1));
  const __m128d out = _mm_add_pd(outIn, outState);
  return _mm_cvtsd_f64(_mm_add_sd(out, _mm_unpackhi_pd(out, out)));
}

// Two samples' halves of Sum side by side: {o0, o1} of the first, then of the second.
ORV_LANES_INLINE __m256d Halves(__m256d p0, __m256d q0, __m256d p1, __m256d q1) {
  const __m256d outIn = _mm256_add_pd(_mm256_permute2f128_pd(p0, p1, 0x20), _mm256_permute2f128_pd(p0, p1, 0x31));
  const __m256d outState = _mm256_add_pd(_mm256_permute2f128_pd(q0, q1, 0x20), _mm256_permute2f128_pd(q0, q1, 0x31));
  return _mm256_add_pd(outIn, outState);
}

// Sum of four samples at once, in the same order of additions.
ORV_LANES_INLINE __m256d Sums(const __m256d* p, const __m256d* q) {
  const __m256d mixed = _mm256_hadd_pd(Halves(p[0], q[0], p[1], q[1]), Halves(p[2], q[2], p[3], q[3]));
  return _mm256_permute4x64_pd(mixed, 0xD8);
}

// The node voltages depend on the input alone (through the smoothing), the cascade on them: the
// voltages of a stretch are found first, with no chain from sample to sample but the smoothing's, and
// then run through the cascade, whose chain is short, so that neither waits on the other's.
constexpr int kStretch = 256;

template <int count>
void Run(const OverdriveLanes& k, float* const* bufs, OverdriveLaneState* states, int n) {
  const Consts c = Load(k);
  double last[count], smooth[count];
  __m256d z[count];
  for (int ch = 0; ch < count; ++ch) {
    last[ch] = states[ch].last;
    smooth[ch] = states[ch].smooth;
    z[ch] = _mm256_loadu_pd(states[ch].z);
  }
  __m256d v[count][kStretch];
  for (int at = 0; at < n; at += kStretch) {
    const int m = n - at < kStretch ? n - at : kStretch;
    for (int ch = 0; ch < count; ++ch) {
      const float* in = bufs[ch] + at;
      // The scaled inputs four at a time, after the last one of the stretch before.
      alignas(32) double x[kStretch + 4];
      x[0] = last[ch];
      int i = 0;
      for (; i + 4 <= m; i += 4) {
        const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(in + i), c.low16), c.high16);
        _mm256_storeu_pd(x + 1 + i, _mm256_mul_pd(_mm256_cvtps_pd(clamped), c.inScale));
      }
      for (; i < m; ++i) x[1 + i] = static_cast<double>(Clamp16(in[i])) * 0.0032;
      __m256d s = _mm256_set1_pd(smooth[ch]);
      for (i = 0; i < m; ++i) v[ch][i] = Node(c, k.cubics, x + i, s);
      last[ch] = x[m];
      smooth[ch] = _mm256_cvtsd_f64(s);
    }
    int i = 0;
    for (; i + 4 <= m; i += 4)
      for (int ch = 0; ch < count; ++ch) {
        __m256d p[4], q[4];
        for (int j = 0; j < 4; ++j) Cascade(c, z[ch], &v[ch][i + j], p[j], q[j]);
        const __m128 out = _mm256_cvtpd_ps(_mm256_mul_pd(Sums(p, q), c.thousand));
        _mm_storeu_ps(bufs[ch] + at + i, _mm_min_ps(_mm_max_ps(out, c.low16), c.high16));
      }
    for (; i < m; ++i)
      for (int ch = 0; ch < count; ++ch) {
        __m256d p, q;
        Cascade(c, z[ch], &v[ch][i], p, q);
        bufs[ch][at + i] = Clamp16(static_cast<float>(Sum(p, q) * 1000));
      }
  }
  for (int ch = 0; ch < count; ++ch) {
    states[ch].last = last[ch];
    states[ch].smooth = smooth[ch];
    _mm256_storeu_pd(states[ch].z, z[ch]);
  }
}

}  // namespace

bool OverdriveLanesAvailable() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

void OverdriveLanesRun(const OverdriveLanes& k, float* const* bufs, OverdriveLaneState* states, int count, int n) {
  if (count == 2)
    Run<2>(k, bufs, states, n);
  else
    Run<1>(k, bufs, states, n);
}

#else

bool OverdriveLanesAvailable() {
  return false;
}

void OverdriveLanesRun(const OverdriveLanes&, float* const*, OverdriveLaneState*, int, int) {}

#endif
