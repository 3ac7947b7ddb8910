// Four floats processed as one value (the compilers' vector extension, SSE on x86-64), with the
// arc tangent and sine/cosine that the phase vocoder needs per bin. The functions are polynomial
// approximations without branches, accurate to a few units in the last place of a float (about 5e-7
// radians or less), so that loops over the spectrum run four bins at a time.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace lanes {

typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));

inline F4 Load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

inline void Store(float* p, F4 v) {
  std::memcpy(p, &v, sizeof(v));
}

inline F4 Splat(float v) {
  return F4{v, v, v, v};
}

inline I4 Bits(F4 v) {
  I4 b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

inline F4 FromBits(I4 b) {
  F4 v;
  std::memcpy(&v, &b, sizeof(v));
  return v;
}

// Lanes of a where mask (all ones or all zeros per lane) is set, else of b.
inline F4 Select(I4 mask, F4 a, F4 b) {
  return FromBits((mask & Bits(a)) | (~mask & Bits(b)));
}

// The smaller and larger of each pair of lanes, b where either is not a number: one instruction each
// where the processor has them, where the selects would take four.
inline F4 Min(F4 a, F4 b) {
#if defined(__SSE__)
  return _mm_min_ps(a, b);
#else
  return a < b ? a : b;
#endif
}

inline F4 Max(F4 a, F4 b) {
#if defined(__SSE__)
  return _mm_max_ps(a, b);
#else
  return a > b ? a : b;
#endif
}

inline F4 Abs(F4 v) {
  return FromBits(Bits(v) & I4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
}

// The sign bit of s on the magnitude of v.
inline F4 CopySign(F4 v, F4 s) {
  const I4 sign = I4{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  return FromBits((Bits(v) & ~sign) | (Bits(s) & sign));
}

// Nearest integer (ties to even) for |v| < 2^22: adding 1.5 * 2^23 leaves no fraction bits.
inline F4 Round(F4 v) {
  const F4 magic = Splat(12582912.0f);
  return (v + magic) - magic;
}

// v - 2 pi round(v / 2 pi): the angle in [-pi, pi]; 2 pi in two parts keeps it exact to a float for
// |v| up to a few thousand.
inline F4 WrapPhase(F4 v) {
  const F4 turns = Round(v * Splat(0.159154943091895f));
  return (v - turns * Splat(6.28125f)) - turns * Splat(1.93530717958647e-3f);
}

// atan2(y, x) in [-pi, pi]; 0 for (0, 0).
inline F4 Atan2(F4 y, F4 x) {
  const F4 ax = Abs(x), ay = Abs(y);
  const I4 steep = ay > ax;
  const F4 num = Select(steep, ax, ay), den = Select(steep, ay, ax);
  // t = min / max in [0, 1]; above tan(pi/8) take atan(t) = pi/4 + atan((t - 1) / (t + 1)).
  const F4 t = Select(den > Splat(0.0f), num / Select(den > Splat(0.0f), den, Splat(1.0f)), Splat(0.0f));
  const I4 upper = t > Splat(0.41421356f);
  const F4 z = Select(upper, (t - Splat(1.0f)) / (t + Splat(1.0f)), t);
  const F4 base = Select(upper, Splat(0.785398163397448f), Splat(0.0f));
  // Taylor series to z^15: the first term left out is below 2e-8 for |z| <= tan(pi/8).
  const F4 z2 = z * z;
  F4 p = Splat(-1.0f / 15);
  p = p * z2 + Splat(1.0f / 13);
  p = p * z2 + Splat(-1.0f / 11);
  p = p * z2 + Splat(1.0f / 9);
  p = p * z2 + Splat(-1.0f / 7);
  p = p * z2 + Splat(1.0f / 5);
  p = p * z2 + Splat(-1.0f / 3);
  F4 a = base + (z + z * z2 * p);
  a = Select(steep, Splat(1.57079632679490f) - a, a);
  a = Select(x < Splat(0.0f), Splat(3.14159265358979f) - a, a);
  return CopySign(a, y);
}

// sin and cos of v for |v| up to a few thousand radians.
inline void SinCos(F4 v, F4* s, F4* c) {
  // v = q pi/2 + r with |r| <= pi/4; pi/2 in two parts keeps r exact to a float for these sizes.
  const F4 q = Round(v * Splat(0.636619772367581f));
  const F4 r = (v - q * Splat(1.5703125f)) - q * Splat(4.83826794897e-4f);
  const F4 r2 = r * r;
  F4 sp = Splat(1.0f / 362880);
  sp = sp * r2 + Splat(-1.0f / 5040);
  sp = sp * r2 + Splat(1.0f / 120);
  sp = sp * r2 + Splat(-1.0f / 6);
  const F4 sr = r + r * r2 * sp;
  F4 cp = Splat(-1.0f / 3628800);
  cp = cp * r2 + Splat(1.0f / 40320);
  cp = cp * r2 + Splat(-1.0f / 720);
  cp = cp * r2 + Splat(1.0f / 24);
  cp = cp * r2 + Splat(-0.5f);
  const F4 cr = Splat(1.0f) + r2 * cp;
  // Quadrant q mod 4: 0 (s, c), 1 (c, -s), 2 (-s, -c), 3 (-c, s).
  const I4 quadrant = __builtin_convertvector(q, I4) & I4{3, 3, 3, 3};
  const I4 zero = I4{0, 0, 0, 0}, one = I4{1, 1, 1, 1}, two = I4{2, 2, 2, 2};
  const I4 sign = I4{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  const I4 swap = (quadrant & one) != zero;
  const I4 sinNeg = ((quadrant & two) != zero) & sign;
  const I4 cosNeg = (((quadrant + one) & two) != zero) & sign;
  *s = FromBits(Bits(Select(swap, cr, sr)) ^ sinNeg);
  *c = FromBits(Bits(Select(swap, sr, cr)) ^ cosNeg);
}

}  // namespace lanes
