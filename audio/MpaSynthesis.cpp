#include "audio/MpaSynthesis.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

struct SynthesisTables {
  alignas(32) float window[512];
  float dctCos[31];  // 0.5 / cos((2i + 1) pi / (4n)) for n = 16, 8, 4, 2, 1

  SynthesisTables() {
    for (int i = 0; i < 512; ++i) {
      const double v = kWindowHalf[i <= 256 ? i : 512 - i] / 65536.0;
      window[i] = static_cast<float>(((i / 64) & 1) ? -v : v);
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

// DCT-II by recursive halving: out[k] = sum in[n] cos(pi (2n + 1) k / (2N)).
template <int N>
__attribute__((always_inline)) inline void Dct(const float* in, float* out, const float* coef) {
  if constexpr (N == 1) {
    out[0] = in[0];
  } else {
    constexpr int H = N / 2;
    float a[H], b[H], ea[H], eb[H];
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

#if defined(__x86_64__) || defined(__i386__)
// The same windowing eight outputs at a time, for processors with AVX; the sums are identical.
__attribute__((target("avx"))) void WindowAvx(const float* const* even, const float* const* odd,
                                              const float* window, std::int16_t* out, int stride) {
  const __m256d top = _mm256_set1_pd(32767.0);
  const __m256d bottom = _mm256_set1_pd(-32768.0);
  for (int j = 0; j < 32; j += 8) {
    __m256d lo = _mm256_setzero_pd();
    __m256d hi = _mm256_setzero_pd();
    const float* d = window + j;
    for (int q = 0; q < 8; ++q, d += 64) {
      const __m256 p0 = _mm256_mul_ps(_mm256_load_ps(even[q] + j), _mm256_load_ps(d));
      const __m256 p1 = _mm256_mul_ps(_mm256_load_ps(odd[q] + j), _mm256_load_ps(d + 32));
      lo = _mm256_add_pd(lo, _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(p0)),
                                           _mm256_cvtps_pd(_mm256_castps256_ps128(p1))));
      hi = _mm256_add_pd(hi, _mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(p0, 1)),
                                           _mm256_cvtps_pd(_mm256_extractf128_ps(p1, 1))));
    }
    lo = _mm256_max_pd(_mm256_min_pd(lo, top), bottom);
    hi = _mm256_max_pd(_mm256_min_pd(hi, top), bottom);
    alignas(16) std::int32_t samples[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(samples), _mm256_cvttpd_epi32(lo));
    _mm_store_si128(reinterpret_cast<__m128i*>(samples + 4), _mm256_cvttpd_epi32(hi));
    for (int k = 0; k < 8; ++k) out[(j + k) * stride] = static_cast<std::int16_t>(samples[k]);
  }
}

bool HasAvx() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}
#endif

}  // namespace

void MpaSynthesis::Reset() {
  std::memset(v_, 0, sizeof(v_));
  newest_ = 0;
}

void MpaSynthesis::Block(const float* subbands, std::int16_t* out, int stride) {
  const SynthesisTables& t = Tables();
  float x[32];
  Dct<32>(subbands, x, t.dctCos);

  newest_ = (newest_ - 1) & 15;
  float* v = v_[newest_];
  // The 64 matrixing outputs from the 32 distinct DCT values.
  for (int i = 0; i < 16; ++i) v[i] = x[16 + i];
  v[16] = 0.0f;
  for (int i = 17; i < 48; ++i) v[i] = -x[48 - i];
  for (int i = 48; i < 64; ++i) v[i] = -x[i - 48];

#if defined(__SSE2__)
  const float* even[8];
  const float* odd[8];
  for (int q = 0; q < 8; ++q) {
    even[q] = v_[(newest_ + 2 * q) & 15];
    odd[q] = v_[(newest_ + 2 * q + 1) & 15] + 32;
  }
#if defined(__x86_64__) || defined(__i386__)
  if (HasAvx()) {
    WindowAvx(even, odd, t.window, out, stride);
    return;
  }
#endif
  const __m128d top = _mm_set1_pd(32767.0);
  const __m128d bottom = _mm_set1_pd(-32768.0);
  // Four outputs at a time: float products, summed in double precision, truncated and clipped.
  for (int j = 0; j < 32; j += 4) {
    __m128d lo = _mm_setzero_pd();
    __m128d hi = _mm_setzero_pd();
    const float* d = t.window + j;
    for (int q = 0; q < 8; ++q, d += 64) {
      const __m128 p0 = _mm_mul_ps(_mm_load_ps(even[q] + j), _mm_load_ps(d));
      const __m128 p1 = _mm_mul_ps(_mm_load_ps(odd[q] + j), _mm_load_ps(d + 32));
      lo = _mm_add_pd(lo, _mm_add_pd(_mm_cvtps_pd(p0), _mm_cvtps_pd(p1)));
      hi = _mm_add_pd(hi,
                      _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(p0, p0)), _mm_cvtps_pd(_mm_movehl_ps(p1, p1))));
    }
    lo = _mm_max_pd(_mm_min_pd(lo, top), bottom);
    hi = _mm_max_pd(_mm_min_pd(hi, top), bottom);
    const __m128i ints = _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
    alignas(16) std::int32_t samples[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(samples), ints);
    for (int k = 0; k < 4; ++k) out[(j + k) * stride] = static_cast<std::int16_t>(samples[k]);
  }
#else
  double acc[32] = {};
  for (int q = 0; q < 8; ++q) {
    const float* even = v_[(newest_ + 2 * q) & 15];
    const float* odd = v_[(newest_ + 2 * q + 1) & 15] + 32;
    const float* d0 = t.window + 64 * q;
    const float* d1 = d0 + 32;
    for (int j = 0; j < 32; ++j) acc[j] += double(even[j] * d0[j]) + double(odd[j] * d1[j]);
  }
  for (int j = 0; j < 32; ++j) out[j * stride] = MpaToSample(acc[j]);
#endif
}
