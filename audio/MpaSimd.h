// Vector types of the decoder's inner loops and the processor variant they are built for.
//
// The loops are written once with the compiler's generic vectors and compiled twice: for the
// baseline processor and for processors with AVX2 and fused multiply-add, chosen at run time.
#pragma once

#include <cstdint>

using MpaFloats8 = float __attribute__((vector_size(32)));
using MpaInts8 = std::int32_t __attribute__((vector_size(32)));
using MpaShorts8 = std::int16_t __attribute__((vector_size(16)));
// Eight floats read or written in place at any alignment (a packed wrapper, since only GCC lets
// an alignment attribute lower a vector type's own).
struct __attribute__((packed, may_alias)) MpaUnalignedFloats8 {
  MpaFloats8 v;
};
#define MPA_LOAD8(p) (reinterpret_cast<const MpaUnalignedFloats8*>(p)->v)
#define MPA_STORE8(p) (reinterpret_cast<MpaUnalignedFloats8*>(p)->v)

// The variant for processors with AVX2 and FMA. Clang fuses a * b + c within an expression by
// default; GCC in standard mode only when asked.
#if defined(__x86_64__)
#define MPA_HAVE_AVX2_VARIANT 1
#if defined(__clang__)
#define MPA_AVX2_VARIANT __attribute__((target("avx2,fma")))
#else
#define MPA_AVX2_VARIANT __attribute__((target("avx2,fma"), optimize("fp-contract=fast")))
#endif
inline bool MpaHasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}
#else
#define MPA_HAVE_AVX2_VARIANT 0
#endif
