#include "telqua/engine/OverdriveSingleLanes.h"

#if defined(__x86_64__) && defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>

#include <cstdint>

namespace {

#define ORV_LANES_INLINE inline __attribute__((always_inline))

// Lane 2j + c holds sub-sample (or state row) j of channel c: a 64-bit pair is one sub-sample of both
// channels, so one broadcast of a double's width spreads it or an input pair over the register.
__m256 Twice(const double* four) {
  const float f[4] = {static_cast<float>(four[0]), static_cast<float>(four[1]), static_cast<float>(four[2]),
                      static_cast<float>(four[3])};
  return _mm256_setr_ps(f[0], f[0], f[1], f[1], f[2], f[2], f[3], f[3]);
}

ORV_LANES_INLINE __m256 Pairs(const float* pair) {
  return _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(pair)));
}

template <int pair>
ORV_LANES_INLINE __m256 Spread(__m256 v) {
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), pair * 0x55));
}

struct Consts {
  __m256 quarter, grow, fromLast, fromNext, byState[4], byInput[4], outByState, outByInput;
  __m256 perStep, top, scale, sign, thousand, inScale, low16, high16;
};

Consts Load(const OverdriveLanes& k) {
  Consts c;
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
  c.perStep = _mm256_set1_ps(static_cast<float>(k.perStep));
  c.top = _mm256_set1_ps(static_cast<float>(k.intervals));
  c.scale = _mm256_set1_ps(static_cast<float>(1.0 / 4700));
  c.sign = _mm256_set1_ps(-0.0f);
  c.thousand = _mm256_set1_ps(1000.0f);
  c.inScale = _mm256_set1_ps(0.0032f);
  c.low16 = _mm256_set1_ps(-32768.0f);
  c.high16 = _mm256_set1_ps(32767.0f);
  return c;
}

// The diode's voltage for eight currents: the table's cubic at each, with the current's sign.
ORV_LANES_INLINE __m256 Diode(const Consts& c, const float* cubics, __m256 b) {
  // The smaller of x and the top, the top where x is not a number.
  const __m256 x = _mm256_min_ps(_mm256_mul_ps(_mm256_andnot_ps(c.sign, b), c.perStep), c.top);
  const __m256i index = _mm256_cvttps_epi32(x);
  const __m256 t = _mm256_sub_ps(x, _mm256_cvtepi32_ps(index));
  const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
  const auto row = [cubics](int i) { return _mm_loadu_ps(cubics + 4 * static_cast<std::uint32_t>(i)); };
  // Rows {c0, c1, c2, c3} of lanes l and l + 4 in one register, then a 4 x 4 transpose in each half.
  const __m256 a = _mm256_set_m128(row(_mm_cvtsi128_si32(high)), row(_mm_cvtsi128_si32(low)));
  const __m256 b1 = _mm256_set_m128(row(_mm_extract_epi32(high, 1)), row(_mm_extract_epi32(low, 1)));
  const __m256 c2 = _mm256_set_m128(row(_mm_extract_epi32(high, 2)), row(_mm_extract_epi32(low, 2)));
  const __m256 d3 = _mm256_set_m128(row(_mm_extract_epi32(high, 3)), row(_mm_extract_epi32(low, 3)));
  const __m256 ab01 = _mm256_unpacklo_ps(a, b1), ab23 = _mm256_unpackhi_ps(a, b1);
  const __m256 cd01 = _mm256_unpacklo_ps(c2, d3), cd23 = _mm256_unpackhi_ps(c2, d3);
  const __m256 k0 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab01), _mm256_castps_pd(cd01)));
  const __m256 k1 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab01), _mm256_castps_pd(cd01)));
  const __m256 k2 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab23), _mm256_castps_pd(cd23)));
  const __m256 k3 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab23), _mm256_castps_pd(cd23)));
  const __m256 d = _mm256_fmadd_ps(t, _mm256_fmadd_ps(t, _mm256_fmadd_ps(t, k3, k2), k1), k0);
  return _mm256_or_ps(_mm256_andnot_ps(c.sign, d), _mm256_and_ps(c.sign, b));
}

// Both channels' four sub-sample node voltages from the last input pair to this one (x: last, then this).
ORV_LANES_INLINE __m256 Node(const Consts& c, const float* cubics, const float* x, __m256& smooth) {
  const __m256 vLast = Pairs(x), vIn = Pairs(x + 2);
  const __m256 u = _mm256_fmadd_ps(c.quarter, _mm256_sub_ps(vIn, vLast), vLast);
  const __m256 s =
      _mm256_fmadd_ps(c.grow, smooth, _mm256_fmadd_ps(c.fromLast, vLast, _mm256_mul_ps(c.fromNext, vIn)));
  smooth = Spread<3>(s);
  return _mm256_add_ps(u, Diode(c, cubics, _mm256_mul_ps(_mm256_sub_ps(u, s), c.scale)));
}

// Both sections over both channels' four sub-samples; gives the last output's terms, which sum over
// each channel's lanes.
ORV_LANES_INLINE __m256 Cascade(const Consts& c, __m256& z, const float* v) {
  const __m256 fromIn = _mm256_fmadd_ps(
      c.byInput[0], Pairs(v),
      _mm256_fmadd_ps(
          c.byInput[1], Pairs(v + 2),
          _mm256_fmadd_ps(c.byInput[2], Pairs(v + 4), _mm256_mul_ps(c.byInput[3], Pairs(v + 6)))));
  const __m256 terms = _mm256_fmadd_ps(c.outByInput, _mm256_load_ps(v), _mm256_mul_ps(c.outByState, z));
  // Two short chains from the state before, so that the next frame waits on two steps, not four.
  const __m256 early =
      _mm256_fmadd_ps(c.byState[1], Spread<1>(z), _mm256_fmadd_ps(c.byState[0], Spread<0>(z), fromIn));
  const __m256 late = _mm256_fmadd_ps(c.byState[3], Spread<3>(z), _mm256_mul_ps(c.byState[2], Spread<2>(z)));
  z = _mm256_add_ps(early, late);
  return terms;
}

// Two frames' terms with pairs 0 and 2, 1 and 3 summed: the first frame's in the low half.
ORV_LANES_INLINE __m256 Halves(__m256 w0, __m256 w1) {
  return _mm256_add_ps(_mm256_permute2f128_ps(w0, w1, 0x20), _mm256_permute2f128_ps(w0, w1, 0x31));
}

// Four frames' outputs, interleaved: left and right of each frame in turn.
ORV_LANES_INLINE __m256 Outputs(const __m256* w) {
  const __m256d h01 = _mm256_castps_pd(Halves(w[0], w[1])), h23 = _mm256_castps_pd(Halves(w[2], w[3]));
  const __m256 sums = _mm256_add_ps(_mm256_castpd_ps(_mm256_shuffle_pd(h01, h23, 0x0)),
                                    _mm256_castpd_ps(_mm256_shuffle_pd(h01, h23, 0xF)));
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(sums), 0xD8));
}

// As the engine converts: held to the 16-bit range and truncated.
ORV_LANES_INLINE __m128i ToPcm16(const Consts& c, __m256 v) {
  const __m256i i = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, c.low16), c.high16));
  return _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
}

constexpr int kStretch = 256;

}  // namespace

bool OverdriveSingleLanesAvailable() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}

void OverdriveSingleLanesRun(const OverdriveLanes& k, const float* cubics, std::int16_t* pcm,
                             OverdriveLaneState* states, int n) {
  const Consts c = Load(k);
  const float s0 = static_cast<float>(states[0].smooth), s1 = static_cast<float>(states[1].smooth);
  __m256 smooth = _mm256_setr_ps(s0, s1, s0, s1, s0, s1, s0, s1);
  __m256 z = _mm256_setr_ps(static_cast<float>(states[0].z[0]), static_cast<float>(states[1].z[0]),
                            static_cast<float>(states[0].z[1]), static_cast<float>(states[1].z[1]),
                            static_cast<float>(states[0].z[2]), static_cast<float>(states[1].z[2]),
                            static_cast<float>(states[0].z[3]), static_cast<float>(states[1].z[3]));
  // The scaled input pairs of a stretch after the last pair of the stretch before.
  alignas(32) float x[2 * (kStretch + 4)];
  x[0] = static_cast<float>(states[0].last);
  x[1] = static_cast<float>(states[1].last);
  // A few frames' node voltages, each then through the cascade: the nodes' work fills the time that the
  // cascade's chain from frame to frame waits.
  alignas(32) float v[4][8];
  for (int at = 0; at < n; at += kStretch) {
    const int m = n - at < kStretch ? n - at : kStretch;
    const std::int16_t* in = pcm + 2 * at;
    int i = 0;
    for (; i + 4 <= m; i += 4) {
      const __m256i wide =
          _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i)));
      _mm256_storeu_ps(x + 2 + 2 * i, _mm256_mul_ps(_mm256_cvtepi32_ps(wide), c.inScale));
    }
    for (; i < m; ++i) {
      x[2 + 2 * i] = static_cast<float>(in[2 * i]) * 0.0032f;
      x[3 + 2 * i] = static_cast<float>(in[2 * i + 1]) * 0.0032f;
    }
    std::int16_t* out = pcm + 2 * at;
    i = 0;
    for (; i + 4 <= m; i += 4) {
      __m256 w[4];
      for (int j = 0; j < 4; ++j) _mm256_store_ps(v[j], Node(c, cubics, x + 2 * (i + j), smooth));
      for (int j = 0; j < 4; ++j) w[j] = Cascade(c, z, v[j]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                       ToPcm16(c, _mm256_mul_ps(Outputs(w), c.thousand)));
    }
    for (; i < m; ++i) {
      _mm256_store_ps(v[0], Node(c, cubics, x + 2 * i, smooth));
      const __m256 w = Cascade(c, z, v[0]);
      const __m256 same[4] = {w, w, w, w};
      const __m256 sums = _mm256_mul_ps(Outputs(same), c.thousand);
      alignas(16) std::int16_t frame[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(frame), ToPcm16(c, sums));
      out[2 * i] = frame[0];
      out[2 * i + 1] = frame[1];
    }
    x[0] = x[2 * m];
    x[1] = x[2 * m + 1];
  }
  alignas(32) float zs[8], ss[8];
  _mm256_store_ps(zs, z);
  _mm256_store_ps(ss, smooth);
  for (int ch = 0; ch < 2; ++ch) {
    states[ch].last = x[ch];
    states[ch].smooth = ss[ch];
    for (int r = 0; r < 4; ++r) states[ch].z[r] = zs[2 * r + ch];
  }
}

#else

bool OverdriveSingleLanesAvailable() {
  return false;
}

void OverdriveSingleLanesRun(const OverdriveLanes&, const float*, std::int16_t*, OverdriveLaneState*, int) {}

#endif
