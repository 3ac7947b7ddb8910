/*
 * Computes SHA-256 in pieces. Add gathers bytes into 64-byte blocks and hands whole blocks to a
 * block function chosen at construction, and HexDigest pads the tail, runs the last blocks and
 * prints the eight state words as hex. The portable function does the rounds one word at a time.
 * On x86 builds an SHA-extension function does two rounds per instruction, and it is used only
 * when a cpuid check, made once per process, finds SHA, SSSE3 and SSE4.1. Both functions update
 * the same eight-word state in place, so a run may call Add any number of times before its single
 * HexDigest.
 */
#include "updater/moves/Sha256.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ORV_SHA_EXTENSIONS 1
#endif

#include <algorithm>
#include <cstring>

namespace {

alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Called only with counts from 2 to 25, so neither shift ever reaches 32.
constexpr std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void PortableBlocks(std::uint32_t* state, const std::uint8_t* block, std::size_t count) {
  for (; count > 0; --count, block += 64) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      // Each of the first sixteen words is read big-endian from four bytes of the block.
      w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 | static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
             static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    }
    // Expands the sixteen block words to 64. Each new word mixes rotations of the words 15 and 2
    // places back with the words 16 and 7 places back.
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t mixedE = Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25);
      const std::uint32_t t1 = h + mixedE + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
      const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // Adding the working values back into the state chains this block onto every block before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#ifdef ORV_SHA_EXTENSIONS
#define ORV_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four rounds: the message words of group k with their constants, two rounds at a time; the state
// is held as ABEF and CDGH, the order the instructions take.
ORV_SHA_TARGET inline void FourRounds(__m128i* abef, __m128i* cdgh, __m128i words, int group) {
  // The round constants are 16-byte aligned, so an aligned load of group k takes four of them.
  __m128i sum = _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * group)));
  *cdgh = _mm_sha256rnds2_epu32(*cdgh, *abef, sum);
  // The instruction takes its two round inputs from the low lanes, so 0x0E moves the upper two
  // sums down for the second pair of rounds.
  sum = _mm_shuffle_epi32(sum, 0x0E);
  *abef = _mm_sha256rnds2_epu32(*abef, *cdgh, sum);
}

// The next four message words from the sixteen before them (w[t-16..t-13] ... w[t-4..t-1]).
ORV_SHA_TARGET inline __m128i NextWords(__m128i w16, __m128i w12, __m128i w8, __m128i w4) {
  // msg1 and the byte shift of w8 with w4 supply the older terms of the new words; msg2 then adds
  // the terms taken from the latest words.
  const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(w16, w12), _mm_alignr_epi8(w4, w8, 4));
  return _mm_sha256msg2_epu32(partial, w4);
}

ORV_SHA_TARGET void ExtensionBlocks(std::uint32_t* state, const std::uint8_t* block, std::size_t count) {
  // Each 32-bit word big-endian.
  const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
  const __m128i badc = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(badc, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, badc, 0xF0);
  for (; count > 0; --count, block += 64) {
    // Kept so that the block's result can be added back, as in the portable code.
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    const auto* words = reinterpret_cast<const __m128i*>(block);
    __m128i w0 = _mm_shuffle_epi8(_mm_loadu_si128(words), swap);
    __m128i w1 = _mm_shuffle_epi8(_mm_loadu_si128(words + 1), swap);
    __m128i w2 = _mm_shuffle_epi8(_mm_loadu_si128(words + 2), swap);
    __m128i w3 = _mm_shuffle_epi8(_mm_loadu_si128(words + 3), swap);
    FourRounds(&abef, &cdgh, w0, 0);
    FourRounds(&abef, &cdgh, w1, 1);
    FourRounds(&abef, &cdgh, w2, 2);
    FourRounds(&abef, &cdgh, w3, 3);
    // Each pass computes the next sixteen message words in place, four at a time, rotating which
    // register holds the oldest words.
    for (int group = 4; group < 16; group += 4) {
      w0 = NextWords(w0, w1, w2, w3);
      FourRounds(&abef, &cdgh, w0, group);
      w1 = NextWords(w1, w2, w3, w0);
      FourRounds(&abef, &cdgh, w1, group + 1);
      w2 = NextWords(w2, w3, w0, w1);
      FourRounds(&abef, &cdgh, w2, group + 2);
      w3 = NextWords(w3, w0, w1, w2);
      FourRounds(&abef, &cdgh, w3, group + 3);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool ProcessorHasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 1 reports SSSE3 and SSE4.1 in ecx; leaf 7, subleaf 0 reports SHA in ebx. All three are
  // needed for the target attribute above.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c & bit_SSSE3) != 0, sse41 = (c & bit_SSE4_1) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3 && sse41 && (b & bit_SHA) != 0;
}

#else

// On other processors Runs never reports the extensions, so this forwarding function is never
// chosen.
void ExtensionBlocks(std::uint32_t* state, const std::uint8_t* block, std::size_t count) {
  PortableBlocks(state, block, count);
}

bool ProcessorHasShaExtensions() { return false; }

#endif

}  // namespace

bool Sha256::Runs(Engine engine) {
  // Computed on the first call only.
  static const bool extensions = ProcessorHasShaExtensions();
  return engine == Engine::kPortable || extensions;
}

Sha256::Engine Sha256::Fastest() { return Runs(Engine::kShaExtensions) ? Engine::kShaExtensions : Engine::kPortable; }

// A request for the extensions on a processor without them quietly falls back to the portable
// function.
Sha256::Sha256(Engine engine)
    : blocks_(engine == Engine::kShaExtensions && Runs(engine) ? ExtensionBlocks : PortableBlocks),
      state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Add(const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  total_ += size;
  // Example: with 50 bytes pending, adding 100 bytes takes 14 to fill the block and runs it. Of
  // the 86 left, one whole block runs straight from the caller's bytes and 22 are kept.
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(size, pending_.size() - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, bytes, take);
    pendingSize_ += take;
    bytes += take;
    size -= take;
    if (pendingSize_ < pending_.size()) return;
    blocks_(state_.data(), pending_.data(), 1);
    pendingSize_ = 0;
  }
  // Whole blocks straight from the caller's bytes.
  const std::size_t whole = size / pending_.size();
  if (whole > 0) blocks_(state_.data(), bytes, whole);
  bytes += whole * pending_.size();
  size -= whole * pending_.size();
  if (size > 0) std::memcpy(pending_.data(), bytes, size);
  pendingSize_ = size;
}

std::string Sha256::HexDigest() {
  // Taken before the padding goes through Add, which counts those bytes in total_ too.
  const std::uint64_t bits = total_ * 8;
  std::uint8_t tail[128] = {0x80};
  // The padding is a 0x80 byte, then zeros up to 8 bytes short of a block end, then the bit count
  // big-endian. With 10 bytes pending, padding is 46 and Add gets 54 bytes, one block in all. With
  // 60 pending, padding is 60 and Add gets 68 bytes, two blocks.
  const std::size_t padding = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
  for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Add(tail, padding + 8);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t word : state_) {
    for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 0xF];
  }
  return hex;
}
