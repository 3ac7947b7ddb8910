/*
 * Decodes one Layer III frame per DecodeFrame call into 16-bit PCM. The side information is read
 * straight from the frame, and the main data is appended to a byte reservoir and read from
 * mainDataBegin_ bytes before the new bytes. For each granule, each channel gets scale factors and
 * then a Huffman-decoded, dequantised spectrum in spectrum_. Stereo then combines the two
 * channels, and Hybrid reorders short blocks, antialiases and runs the IMDCT with overlap into
 * time_, after which both granules go through the polyphase synthesis. The reservoir, overlap_ and
 * synthesis_ carry over between frames, so Open must run before the first frame of a stream.
 */
#include "audio/MpaLayer3.h"

#include <algorithm>
#include <cmath>
#include <cstring>


#include "audio/MpaBitReader.h"
#include "audio/MpaHuffmanTables.h"
#include "audio/MpaLayer3Tables.h"
#include "audio/MpaSimd.h"

namespace {

// Upper bound of a dequantised magnitude: an escape value of 15 plus up to 13 linbits. pow43 is
// indexed by it without a check, which holds only while no table has more than 13 linbits.
constexpr int kMaxQuantised = 8206;  // 15 + 2^13 - 1
// The gain table is indexed by q + 400, so q = -400 is index 0 and q = 63 is index 463.
constexpr int kGainOffset = 400;     // quarter-step exponents run from -400 up

// Every constant table of the layer, computed once in the constructor and shared through Tables().
struct Layer3Tables {
  float pow43[kMaxQuantised + 1];
  float gain[kGainOffset + 64];  // 2^(q/4) * 32768 for q = -400..63
  // Antialiasing butterfly factors, cs = 1/sqrt(1+c²) and ca = c/sqrt(1+c²), so that cs² + ca² = 1
  // and each butterfly is a rotation.
  float cs[8], ca[8];
  float window[4][36];  // block types 0, 1, 2 (12 values), 3
  // The 36-point IMDCT of each long block type with its window applied: [type][k][output],
  // outputs padded to 40.
  alignas(32) float imdctLong[4][18][40];
  // The 12-point IMDCT of a short block with its window applied: [k][output], padded to 16.
  alignas(32) float imdctShort[6][16];
  // Left and right factors of the MPEG-1 intensity positions 0 to 6.
  float isMpeg1[7][2];
  // Lower-sampling-frequency intensity factors as [intensityScale][position][left, right].
  float isLsf[2][32][2];
  // Where each line of a short-block granule goes in the [subband][window][6] order, for each table
  // of band bounds (rows as MpaBandsFor numbers them) and for pure and mixed blocks.
  struct ShortOrder {
    // Pairs of destination and source line indices, and the count of pairs in use.
    std::uint16_t dst[576], src[576];
    int count;
  };
  ShortOrder shortOrder[9][2];

  // Within a short band, Huffman order holds the whole band window after window from 3 * first, so
  // line f of window w is at 3 * first + w * width + f. Its destination puts window w of subband l
  // / 6 at 18 * (l / 6) + 6 * w. Example: first 4, width 4, w 1, f 3 gives l 7, source 19 and
  // destination 25.
  void BuildShortOrder(int row, int mixed) {
    // Row r stands for version r / 3 + 1 and rate index r % 3.
    const MpaScaleFactorBands& bands = MpaBandsFor(row / 3 + 1, row % 3);
    ShortOrder& o = shortOrder[row][mixed];
    o.count = 0;
    for (int b = mixed ? 3 : 0; b < 13; ++b) {
      const int first = bands.shortBounds[b];
      const int width = bands.shortBounds[b + 1] - first;
      const int src = 3 * first;
      for (int w = 0; w < 3; ++w)
        for (int f = 0; f < width; ++f) {
          const int l = first + f;
          const int dst = (l / 6) * 18 + w * 6 + (l % 6);
          // Pairs that would land outside the 576 lines are dropped, so a band table that runs
          // past 192 lines per window cannot write out of range.
          if (dst >= 576 || src + w * width + f >= 576 || o.count >= 576) continue;
          o.dst[o.count] = static_cast<std::uint16_t>(dst);
          o.src[o.count] = static_cast<std::uint16_t>(src + w * width + f);
          ++o.count;
        }
    }
  }

  Layer3Tables() {
    for (int row = 0; row < 9; ++row)
      for (int mixed = 0; mixed < 2; ++mixed) BuildShortOrder(row, mixed);
    // x times its cube root: the same floats as pow(x, 4 / 3) over the whole table, at a fraction of the cost.
    for (int x = 0; x <= kMaxQuantised; ++x) pow43[x] = static_cast<float>(x * std::cbrt(double(x)));
    // Quarter-step gains, scaled by 32768 so that full-scale samples come out in the 16-bit range.
    for (int q = -kGainOffset; q < 64; ++q)
      gain[q + kGainOffset] = static_cast<float>(std::exp2(q / 4.0) * 32768.0);
    const double c[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
    for (int i = 0; i < 8; ++i) {
      const double s = std::sqrt(1.0 + c[i] * c[i]);
      cs[i] = static_cast<float>(1.0 / s);
      ca[i] = static_cast<float>(c[i] / s);
    }
    // Type 0 is the 36-point sine window. Type 1 rises like it, stays flat for 6, falls over a
    // short half-window and ends in zeros. Type 3 mirrors type 1. Type 2 holds only the 12-point
    // short window.
    for (int i = 0; i < 36; ++i) {
      const double longWin = std::sin(M_PI / 36 * (i + 0.5));
      window[0][i] = static_cast<float>(longWin);
      window[1][i] = static_cast<float>(i < 18   ? longWin
                                        : i < 24 ? 1.0
                                        : i < 30 ? std::sin(M_PI / 12 * (i - 18 + 0.5))
                                                 : 0.0);
      window[3][i] = static_cast<float>(i < 6    ? 0.0
                                        : i < 12 ? std::sin(M_PI / 12 * (i - 6 + 0.5))
                                        : i < 18 ? 1.0
                                                 : longWin);
      window[2][i] = i < 12 ? static_cast<float>(std::sin(M_PI / 12 * (i + 0.5))) : 0.0f;
    }
    // The window is folded into each cosine. Type 2 rows stay zero because short blocks use
    // imdctShort, and outputs 36 to 39 are zero so that five 8-wide loads read whole rows.
    for (int type = 0; type < 4; ++type)
      for (int k = 0; k < 18; ++k)
        for (int i = 0; i < 40; ++i)
          imdctLong[type][k][i] =
              i < 36 && type != 2
                  ? static_cast<float>(std::cos(M_PI / 72 * (2 * i + 1 + 18) * (2 * k + 1)) * window[type][i])
                  : 0.0f;
    // Outputs 12 to 15 are zero, so the second 8-wide load of a row adds nothing past the 12 real
    // outputs.
    for (int k = 0; k < 6; ++k)
      for (int i = 0; i < 16; ++i)
        imdctShort[k][i] =
            i < 12 ? static_cast<float>(std::cos(M_PI / 24 * (2 * i + 1 + 6) * (2 * k + 1)) * window[2][i]) : 0.0f;
    // With ratio = tan(p·π/12), the left factor is ratio/(1+ratio) and the right factor is
    // 1/(1+ratio). Example: p = 3 gives ratio 1 and 0.5 on each side. p = 6 would divide by an
    // infinite tangent, so it is set to all left.
    for (int p = 0; p < 7; ++p) {
      const double ratio = std::tan(p * M_PI / 12);
      isMpeg1[p][0] = static_cast<float>(p == 6 ? 1.0 : ratio / (1 + ratio));
      isMpeg1[p][1] = static_cast<float>(p == 6 ? 0.0 : 1 / (1 + ratio));
    }
    // The base io is 2^-0.25 for intensityScale 0 and 2^-0.5 for 1. Odd positions scale the left
    // channel by io^((p+1)/2), even nonzero positions scale the right by io^(p/2), and position 0
    // keeps both at 1. Example: s 0 and p 3 give a left factor of 2^-0.5 and a right factor of 1.
    for (int s = 0; s < 2; ++s) {
      const double io = s == 0 ? std::pow(2.0, -0.25) : std::pow(2.0, -0.5);
      for (int p = 0; p < 32; ++p) {
        double kl = 1, kr = 1;
        if (p & 1)
          kl = std::pow(io, (p + 1) / 2);
        else if (p != 0)
          kr = std::pow(io, p / 2);
        isLsf[s][p][0] = static_cast<float>(kl);
        isLsf[s][p][1] = static_cast<float>(kr);
      }
    }
  }
};

// A function-local static, so the tables are built on the first call, and the language guarantees
// this happens only once even with concurrent callers.
const Layer3Tables& Tables() {
  static const Layer3Tables tables;
  return tables;
}

// Out-of-range exponents saturate: q = -500 gives the same value as -400, which is 2^-100 · 32768.
float Gain(int q) {
  q = std::clamp(q, -kGainOffset, 63);
  return Tables().gain[q + kGainOffset];
}

// v with its sign bit flipped where sign is 1.
inline float WithSign(float v, std::uint32_t sign) {
  // sign must be 0 or 1. The float is copied through an integer, which avoids aliasing problems,
  // and the flip leaves zero as a signed zero.
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  bits ^= sign << 31;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

// Reads one Huffman symbol with the multi-level lookup, from bits the caller made available (no
// code is longer than 19 bits).
inline std::uint32_t ReadSymbol(MpaBitReader& br, const std::uint32_t* entries) {
  // The root level is indexed by the next kMpaHuffRootBits bits. An entry with its top bit set
  // links to a subtable: its root bits are consumed, bits 24 to 27 give the width of the next
  // level, and the low 24 bits give the subtable's offset. A leaf keeps in bits 16 to 20 how many
  // of the peeked bits the code really uses, and holds the symbol in its low 8 bits.
  std::uint32_t e = entries[br.PeekAvailable(kMpaHuffRootBits)];
  int bits = kMpaHuffRootBits;
  while (e & 0x80000000u) {
    br.SkipAvailable(bits);
    bits = static_cast<int>((e >> 24) & 15);
    e = entries[(e & 0xFFFFFFu) + br.PeekAvailable(bits)];
  }
  br.SkipAvailable(static_cast<int>((e >> 16) & 31));
  return e & 0xFFu;
}

// The IMDCT, windowing and overlap-add of the subbands below `active`, and the overlap alone
// above. Subbands from firstTyped on use the window of blockType, those below the normal window.
// Kept inline so that each processor variant below gets its own copy.
__attribute__((always_inline)) inline void TransformBody(const float* x, int active, int blockType, int firstTyped,
                                                         float* overlap, float* out, int outStride) {
  const Layer3Tables& t = Tables();
  // Frequency inversion of the polyphase filterbank: every odd sample of every odd subband.
  const MpaFloats8 invert = {1, -1, 1, -1, 1, -1, 1, -1};
  // Each subband has 18 coefficients at 18 * sb, 18 overlap values at the same offset, and an
  // output row at outStride * sb.
  for (int sb = 0; sb < 32; ++sb) {
    const float* xs = x + 18 * sb;
    float* p = overlap + 18 * sb;
    float* o = out + outStride * sb;
    // Holds 36 outputs padded to 40, so that whole 8-wide stores and loads fit.
    alignas(32) float y[40];
    const int type = sb < firstTyped ? 0 : blockType;
    // An inactive subband gets zero from the transform, so its output is just the old overlap, and
    // its overlap becomes zero.
    if (sb >= active) {
      for (float& v : y) v = 0.0f;
    } else if (type != 2) {
      // A matrix-vector product: each coefficient times its 40-wide row, accumulated in five
      // 8-wide parts.
      MpaFloats8 acc[5] = {};
      const float(*m)[40] = t.imdctLong[type];
#pragma GCC unroll 18
      for (int k = 0; k < 18; ++k) {
        const MpaFloats8 xk = MpaFloats8{} + xs[k];
#pragma GCC unroll 5
        for (int v = 0; v < 5; ++v) acc[v] += xk * MPA_LOAD8(&m[k][8 * v]);
      }
      for (int v = 0; v < 5; ++v) MPA_STORE8(&y[8 * v]) = acc[v];
    } else {
      // Three overlapping short windows at offsets 6, 12 and 18.
      for (float& v : y) v = 0.0f;
      // Window w's 12 outputs start at 6 + 6w. The hi part carries 4 real outputs and 4 zeros, so
      // it is stored at 14 + 6w without overwriting anything; for w = 2 this reaches y[33].
      for (int w = 0; w < 3; ++w) {
        MpaFloats8 lo = {}, hi = {};
        for (int k = 0; k < 6; ++k) {
          const MpaFloats8 xk = MpaFloats8{} + xs[6 * w + k];
          lo += xk * MPA_LOAD8(&t.imdctShort[k][0]);
          hi += xk * MPA_LOAD8(&t.imdctShort[k][8]);
        }
        MPA_STORE8(&y[6 + 6 * w]) += lo;
        MPA_STORE8(&y[14 + 6 * w]) += hi;
      }
    }
    // Output 16 has an even index, so it is never flipped, while output 17 is odd and flipped in
    // odd subbands, as written out below.
    const MpaFloats8 sign = (sb & 1) ? invert : MpaFloats8{} + 1.0f;
    // The first half of the 36 outputs plus the previous granule's second half gives this
    // granule's 18 samples.
    MPA_STORE8(o) = (MPA_LOAD8(y) + MPA_LOAD8(p)) * sign;
    MPA_STORE8(o + 8) = (MPA_LOAD8(y + 8) + MPA_LOAD8(p + 8)) * sign;
    o[16] = y[16] + p[16];
    o[17] = (y[17] + p[17]) * ((sb & 1) ? -1.0f : 1.0f);
    // The second half is kept for the next granule of this channel.
    MPA_STORE8(p) = MPA_LOAD8(y + 18);
    MPA_STORE8(p + 8) = MPA_LOAD8(y + 26);
    p[16] = y[34];
    p[17] = y[35];
  }
}

#if MPA_HAVE_AVX2_VARIANT
// Compiled for AVX2 and called only after the run-time check in Transform.
MPA_AVX2_VARIANT void TransformAvx2(const float* x, int active, int blockType, int firstTyped, float* overlap,
                                    float* out, int outStride) {
  TransformBody(x, active, blockType, firstTyped, overlap, out, outStride);
}
#endif

void Transform(const float* x, int active, int blockType, int firstTyped, float* overlap, float* out,
               int outStride) {
#if MPA_HAVE_AVX2_VARIANT
  if (MpaHasAvx2()) {
    TransformAvx2(x, active, blockType, firstTyped, overlap, out, outStride);
    return;
  }
#endif
  TransformBody(x, active, blockType, firstTyped, overlap, out, outStride);
}

}  // namespace

// Calling Tables() here builds the tables before the first frame needs them.
void MpaLayer3::Open(const MpaFrameHeader& h, int subbandLimit) {
  Tables();
  MpaBigValueLookup(0);
  reservoirEnd_ = 0;
  mainDataBegin_ = 0;
  version_ = h.version;
  rateIndex_ = h.rateIndex;
  mixedLongBands_ = h.version == 1 ? 8 : 6;
  // Subbands from the limit up are zeroed in Hybrid, and the limit is at least 1 and at most 32.
  subbandLimit_ = std::clamp(subbandLimit, 1, 32);
  std::memset(scfsi_, 0, sizeof(scfsi_));
  for (auto& s : sf_) s = ScaleFactors();
  std::memset(spectrum_, 0, sizeof(spectrum_));
  std::memset(overlap_, 0, sizeof(overlap_));
  extent_[0] = extent_[1] = 0;
  synthesis_[0].Reset();
  synthesis_[1].Reset();
}

bool MpaLayer3::ReadSideInfo(const MpaFrameHeader& h, MpaBitReader& br, int channels) {
  const bool lsf = h.Lsf();
  const int granules = lsf ? 1 : 2;
  // main_data_begin is 9 bits in MPEG-1 and 8 in the lower sampling frequencies, followed by
  // private bits: 5 or 3 (mono or stereo) in MPEG-1 and 1 or 2 otherwise.
  mainDataBegin_ = static_cast<int>(br.Read(lsf ? 8 : 9));
  br.Skip(lsf ? (channels == 1 ? 1 : 2) : (channels == 1 ? 5 : 3));
  // Scale-factor selection information is sent only in MPEG-1, with one bit per group of bands for
  // each channel.
  if (!lsf)
    for (int ch = 0; ch < channels; ++ch)
      for (int b = 0; b < 4; ++b) scfsi_[ch][b] = static_cast<int>(br.Read(1));
  const bool ms = h.mode == 1 && (h.modeExt & 2);
  const MpaScaleFactorBands& bands = MpaBandsFor(h.version, h.rateIndex);
  for (int gr = 0; gr < granules; ++gr) {
    for (int ch = 0; ch < channels; ++ch) {
      Granule& g = granules_[gr][ch];
      // Resetting the granule leaves the fields that are not sent, such as preflag in the lower
      // sampling frequencies, at zero.
      g = Granule();
      g.part23 = static_cast<int>(br.Read(12));
      // Capped at 288 so that 2 * bigValues never passes the 576 lines.
      g.bigValues = std::min(static_cast<int>(br.Read(9)), 288);
      // The 1/sqrt(2) of M/S stereo is folded into the gain.
      g.globalGain = static_cast<int>(br.Read(8)) - (ms ? 2 : 0);
      g.sfCompress = static_cast<int>(br.Read(lsf ? 9 : 4));
      g.windowSwitching = static_cast<int>(br.Read(1));
      int region0, region1;
      if (g.windowSwitching) {
        g.blockType = static_cast<int>(br.Read(2));
        g.mixed = static_cast<int>(br.Read(1));
        for (int i = 0; i < 2; ++i) g.tableSelect[i] = static_cast<int>(br.Read(5));
        for (int i = 0; i < 3; ++i) g.subblockGain[i] = static_cast<int>(br.Read(3));
        // Window-switching granules have fixed region sizes rather than coded ones.
        if (lsf && g.blockType == 2) {
          region0 = 5;
          region1 = 15;
        } else {
          region0 = 7;
          region1 = 13;
        }
      } else {
        for (int i = 0; i < 3; ++i) g.tableSelect[i] = static_cast<int>(br.Read(5));
        region0 = static_cast<int>(br.Read(4));
        region1 = static_cast<int>(br.Read(3));
      }
      // Band indices are capped at 22, the last long bound. Example: region0 7 and region1 5 give
      // region1Start = longBounds[8] and region2Start = longBounds[14].
      g.region1Start = bands.longBounds[std::min(region0 + 1, 22)];
      g.region2Start = bands.longBounds[std::min(region0 + region1 + 2, 22)];
      if (!lsf) g.preflag = static_cast<int>(br.Read(1));
      g.sfScale = static_cast<int>(br.Read(1));
      g.count1Table = static_cast<int>(br.Read(1));
    }
  }
  // Always true: every field is read without a validity check.
  return true;
}

void MpaLayer3::ReadScaleFactorsMpeg1(MpaBitReader& br, const Granule& g, int ch, int gr) {
  ScaleFactors& s = sf_[ch];
  // sfCompress is masked to 4 bits, so the slen lookup stays inside the 16-entry range.
  const int slen1 = kMpaSlen[0][g.sfCompress & 15];
  const int slen2 = kMpaSlen[1][g.sfCompress & 15];
  // For short blocks a mixed granule first reads 8 long bands, and its short bands then start at
  // 3. Bands below 6 use slen1 and the rest slen2, while band 12 has no transmitted factor and is
  // zeroed.
  if (g.windowSwitching && g.blockType == 2) {
    int first = 0;
    if (g.mixed) {
      for (int b = 0; b < 8; ++b) s.longSf[b] = static_cast<std::uint8_t>(br.Read(slen1));
      first = 3;
    }
    for (int b = first; b < 12; ++b)
      for (int w = 0; w < 3; ++w) s.shortSf[b][w] = static_cast<std::uint8_t>(br.Read(b < 6 ? slen1 : slen2));
    for (int w = 0; w < 3; ++w) s.shortSf[12][w] = 0;
    return;
  }
  // Long bands come in four groups: 0–5, 6–10, 11–15 and 16–20.
  static const int kGroupStart[5] = {0, 6, 11, 16, 21};
  for (int grp = 0; grp < 4; ++grp) {
    // In granule 1, a group flagged in scfsi is not read. It keeps granule 0's values, which is
    // why sf_ is not cleared between granules.
    if (gr == 1 && scfsi_[ch][grp]) continue;
    for (int b = kGroupStart[grp]; b < kGroupStart[grp + 1]; ++b)
      s.longSf[b] = static_cast<std::uint8_t>(br.Read(grp < 2 ? slen1 : slen2));
  }
  s.longSf[21] = 0;
}

// Splits sfCompress into up to four field widths and picks a row of the partition table. The right
// channel of an intensity-coded stream uses a different split, whose low bit is the intensity
// scale.
void MpaLayer3::ReadScaleFactorsLsf(MpaBitReader& br, const Granule& g, int ch, bool intensityRight) {
  ScaleFactors& s = sf_[ch];
  int slen[4] = {};
  int table = 0;
  int sfc = g.sfCompress;
  s.intensityScale = 0;
  if (!intensityRight) {
    // Example: sfc 123 gives sfc >> 4 = 7, so slen0 1 and slen1 2, and sfc & 15 = 11, so slen2 2
    // and slen3 3.
    if (sfc < 400) {
      slen[0] = (sfc >> 4) / 5;
      slen[1] = (sfc >> 4) % 5;
      slen[2] = (sfc & 15) >> 2;
      slen[3] = sfc & 3;
    } else if (sfc < 500) {
      sfc -= 400;
      slen[0] = (sfc >> 2) / 5;
      slen[1] = (sfc >> 2) % 5;
      slen[2] = sfc & 3;
      table = 1;
    } else {
      sfc -= 500;
      slen[0] = sfc / 3;
      slen[1] = sfc % 3;
      table = 2;
    }
  } else {
    s.intensityScale = sfc & 1;
    int isc = sfc >> 1;
    // Example: isc 100 gives slen0 100 / 36 = 2, then 28 / 6 = 4 and 28 % 6 = 4.
    if (isc < 180) {
      slen[0] = isc / 36;
      slen[1] = (isc % 36) / 6;
      slen[2] = (isc % 36) % 6;
      table = 3;
    } else if (isc < 244) {
      isc -= 180;
      slen[0] = (isc % 64) >> 4;
      slen[1] = (isc % 16) >> 2;
      slen[2] = isc % 4;
      table = 4;
    } else {
      isc -= 244;
      slen[0] = isc / 3;
      slen[1] = isc % 3;
      table = 5;
    }
  }
  // 0 for long blocks, 1 for pure short and 2 for mixed, matching the second index of
  // kMpaLsfPartitions.
  const int blockIndex = (g.windowSwitching && g.blockType == 2) ? (g.mixed ? 2 : 1) : 0;
  // Everything is cleared first, so bands that are not transmitted read as zero with a limit of
  // zero.
  std::memset(s.longSf, 0, sizeof(s.longSf));
  std::memset(s.shortSf, 0, sizeof(s.shortSf));
  std::memset(s.longMax, 0, sizeof(s.longMax));
  std::memset(s.shortMax, 0, sizeof(s.shortMax));
  int slot = 0;  // running scale-factor slot in transmission order
  // The scale factors are numbered in transmission order. A mixed granule sends 6 long factors,
  // and its following slots go to short slot 9, which is band 3, window 0.
  const int longSlots = blockIndex == 0 ? 21 : (blockIndex == 2 ? 6 : 0);
  for (int part = 0; part < 4; ++part) {
    const int count = kMpaLsfPartitions[table][blockIndex][part];
    const int bits = slen[part];
    // The largest value that fits in the field, 2^bits - 1, which StereoBand treats as the illegal
    // intensity position.
    const auto maxPos = static_cast<std::uint8_t>((1 << bits) - 1);
    for (int i = 0; i < count; ++i, ++slot) {
      const auto v = static_cast<std::uint8_t>(br.Read(bits));
      if (slot < longSlots) {
        s.longSf[slot] = v;
        s.longMax[slot] = maxPos;
      } else {
        const int shortSlot = slot - longSlots + (blockIndex == 2 ? 9 : 0);
        const int b = shortSlot / 3;
        // Slots past band 12 are read to keep the bit position right but not stored.
        if (b < 13) {
          s.shortSf[b][shortSlot % 3] = v;
          s.shortMax[b][shortSlot % 3] = maxPos;
        }
      }
    }
  }
}

bool MpaLayer3::DecodeSpectrum(MpaBitReader& br, const Granule& g, int ch, int endBit) {
  const Layer3Tables& t = Tables();
  const MpaScaleFactorBands& bands = MpaBandsFor(version_, rateIndex_);
  const ScaleFactors& s = sf_[ch];
  float* out = spectrum_[ch];

  // Multiplier of each band in Huffman order, as (end line, multiplier) segments.
  struct Segment {
    int end;
    float mult;
  };
  Segment segments[48];
  int count = 0;
  // Exponents are in quarter steps. Scale factors step by 2 or 4 quarters, that is 2^-0.5 or 2^-1.
  // Example: gain 210, sfScale 0 and a factor of 3 give q = -6, so 2^-1.5 · 32768.
  const int gain = g.globalGain - 210;
  const int sfShift = 2 * (1 + g.sfScale);
  int line = 0;
  const bool shortBlocks = g.windowSwitching && g.blockType == 2;
  if (!shortBlocks || g.mixed) {
    for (int b = 0; b < 22 && line < 576; ++b) {
      // The long part of a mixed granule covers only the lines below 36.
      if (shortBlocks && bands.longBounds[b] >= 36) break;
      const int pre = g.preflag ? kMpaPretab[b] : 0;
      line = bands.longBounds[b + 1];
      segments[count++] = {line, Gain(gain - sfShift * (s.longSf[b] + pre))};
    }
  }
  if (shortBlocks) {
    // Each window of a short band is its own segment, lowered by 8 quarter steps, a factor of 4,
    // per subblock gain unit.
    for (int b = g.mixed ? 3 : 0; b < 13 && line < 576; ++b) {
      const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
      for (int w = 0; w < 3; ++w) {
        line = std::min(line + width, 576);
        segments[count++] = {line, Gain(gain - 8 * g.subblockGain[w] - sfShift * s.shortSf[b][w])};
      }
    }
  }
  // The sentinel keeps multAt from walking past the array.
  segments[count++] = {1 << 20, 0.0f};  // lines past the last band
  const Segment* seg = segments;
  // Lines only move forward, so the band of a line is found by stepping on.
  auto multAt = [&seg](int i) {
    while (i >= seg->end) ++seg;
    return seg->mult;
  };
  // The multiplier of every big-value line, so that their loop takes it without a branch.
  const int bigEnd = std::min(g.bigValues * 2, 576);
  alignas(32) float mult[576];
  // Segments that end at or before `from` are skipped. Each segment fills from the end of the
  // previous one up to its own end, capped at bigEnd.
  for (int k = 0, from = 0; from < bigEnd; ++k) {
    const int to = std::min(segments[k].end, bigEnd);
    if (to <= from) continue;
    std::fill(mult + from, mult + to, segments[k].mult);
    from = to;
  }

  int i = 0;
  int extent = 0;
  for (int region = 0; region < 3; ++region) {
    // Region ends are clamped between the current line and bigEnd, so no region goes backwards or
    // past the big values. Example: bigValues 50 gives bigEnd 100, and a region1Start of 120 ends
    // region 0 at 100 and leaves the others empty.
    int regionEnd = region == 0 ? g.region1Start : region == 1 ? g.region2Start : bigEnd;
    regionEnd = std::min(std::max(regionEnd, i), bigEnd);
    const int table = g.tableSelect[region];
    if (table == 4 || table == 14) return false;  // not defined by the standard
    // Table 0 sends no bits, and its lines are zero.
    if (table == 0) {
      if (regionEnd > i) std::fill(out + i, out + regionEnd, 0.0f);
      i = std::max(i, regionEnd);
      continue;
    }
    const MpaHuffmanLookup& lut = MpaBigValueLookup(table);
    const int linbits = lut.linbits;
    // A value's sign bit follows it only when it is not zero: read without a branch, as zeros and
    // non-zeros alternate unpredictably.
    for (; i < regionEnd; i += 2) {
      // A pair takes at most 19 + 2 * (13 + 1) bits.
      br.Need(47);
      const std::uint32_t sym = ReadSymbol(br, lut.entries);
      // x is held in the high nibble and y in the low one. A value of 15 is an escape followed by
      // linbits extra bits.
      int x = static_cast<int>(sym >> 4);
      int y = static_cast<int>(sym & 15);
      if (x == 15 && linbits) x += static_cast<int>(br.ReadAvailable(linbits));
      // Skipping xSet bits consumes the sign bit only for a nonzero value.
      const std::uint32_t xSet = x != 0;
      const std::uint32_t xSign = br.PeekAvailable(1) & xSet;
      br.SkipAvailable(static_cast<int>(xSet));
      if (y == 15 && linbits) y += static_cast<int>(br.ReadAvailable(linbits));
      const std::uint32_t ySet = y != 0;
      const std::uint32_t ySign = br.PeekAvailable(1) & ySet;
      br.SkipAvailable(static_cast<int>(ySet));
      out[i] = WithSign(t.pow43[x] * mult[i], xSign);
      out[i + 1] = WithSign(t.pow43[y] * mult[i + 1], ySign);
      // extent is one past the last nonzero line.
      extent = ySet ? i + 2 : xSet ? i + 1 : extent;
    }
  }
  if (br.Position() > endBit) return false;

  const std::uint32_t* quads = MpaCount1Lookup(g.count1Table).entries;
  // Each quadruple value is 0 or ±1 times the line's multiplier.
  while (i + 4 <= 576 && br.Position() < endBit) {
    br.Need(10);  // a code of up to 6 bits and four signs
    const std::uint32_t sym = ReadSymbol(br, quads);
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Most quadruples are all zeros; in the others each line's sign bit follows only a set line.
    if ((sym & 15) != 0) {
      auto take = [&](int k) {
        const std::uint32_t set = (sym >> (3 - k)) & 1;
        const std::uint32_t sign = br.PeekAvailable(1) & set;
        br.SkipAvailable(static_cast<int>(set));
        const float m = WithSign(multAt(i + k), sign);
        v[k] = set ? m : 0.0f;
      };
      take(0);
      take(1);
      take(2);
      take(3);
    }
    if (br.Position() > endBit) break;  // overran part2_3_length: drop this quadruple
    for (int k = 0; k < 4; ++k) out[i + k] = v[k];
    if ((sym & 15) != 0) extent = i + 4 - __builtin_ctz(sym & 15);
    i += 4;
  }
  if (i < 576) std::fill(out + i, out + 576, 0.0f);
  // Hybrid and Stereo limit their work to this extent.
  extent_[ch] = extent;
  return true;
}

void MpaLayer3::StereoBand(int start, int end, int isPos, int isMax, bool lsf, bool ms) {
  float* l = spectrum_[0];
  float* r = spectrum_[1];
  const Layer3Tables& t = Tables();
  // MPEG-1 positions 7 and up (4-bit scale factors of damaged streams) are not intensity-coded.
  const bool intensity = isPos >= 0 && (lsf ? isPos != isMax : isPos < 7);
  if (intensity) {
    float kl, kr;
    if (lsf) {
      kl = t.isLsf[sf_[1].intensityScale][isPos & 31][0];
      kr = t.isLsf[sf_[1].intensityScale][isPos & 31][1];
    } else {
      kl = t.isMpeg1[isPos][0];
      kr = t.isMpeg1[isPos][1];
    }
    // The left values carry the M/S gain fold, which intensity stereo must not have.
    if (ms) {
      // sqrt(2) undoes the two quarter steps taken off the gain in ReadSideInfo.
      kl *= static_cast<float>(M_SQRT2);
      kr *= static_cast<float>(M_SQRT2);
    }
    for (int i = start; i < end; ++i) {
      const float v = l[i];
      l[i] = v * kl;
      r[i] = v * kr;
    }
    return;
  }
  // M/S decoding: left = m + s and right = m - s, eight lines at a time and then the rest.
  if (!ms) return;
  int i = start;
  for (; i + 8 <= end; i += 8) {
    const MpaFloats8 m = MPA_LOAD8(l + i);
    const MpaFloats8 s = MPA_LOAD8(r + i);
    MPA_STORE8(l + i) = m + s;
    MPA_STORE8(r + i) = m - s;
  }
  for (; i < end; ++i) {
    const float m = l[i];
    const float s = r[i];
    l[i] = m + s;
    r[i] = m - s;
  }
}

// Works only in joint stereo, where modeExt bit 1 is M/S and bit 0 is intensity. With intensity,
// the bands above the right channel's last nonzero band take the right channel's scale factors as
// positions. The bands below it get M/S or are left as they are.
void MpaLayer3::Stereo(const MpaFrameHeader& h, const Granule& gl, const Granule& gr) {
  if (h.mode != 1) return;
  const bool ms = h.modeExt & 2;
  const bool is = h.modeExt & 1;
  if (!ms && !is) return;
  const bool lsf = h.Lsf();
  const int extent = std::max(extent_[0], extent_[1]);
  const float* r = spectrum_[1];
  if (!is) {
    // Without intensity, M/S covers every line up to the larger extent of the two channels.
    StereoBand(0, extent, -1, 0, lsf, true);
  } else {
    const MpaScaleFactorBands& bands = MpaBandsFor(version_, rateIndex_);
    const ScaleFactors& s = sf_[1];
    auto nonzero = [r](int a, int b) {
      for (int i = a; i < b; ++i)
        if (r[i] != 0.0f) return true;
      return false;
    };
    const bool shortBlocks = gr.windowSwitching && gr.blockType == 2;
    int longEnd = 22;  // long bands in Huffman order
    int shortFirst = 13;
    if (shortBlocks) {
      longEnd = 0;
      shortFirst = 0;
      if (gr.mixed) {
        while (longEnd < 22 && bands.longBounds[longEnd] < 36) ++longEnd;
        shortFirst = 3;
      }
    }
    // Short part: per window, intensity above the last nonzero band of the right channel.
    bool shortHasData = false;
    for (int w = 0; w < 3 && shortBlocks; ++w) {
      // Starting below shortFirst makes every band of an all-zero window intensity-coded.
      int lastNonzero = shortFirst - 1;
      for (int b = 12; b >= shortFirst; --b) {
        const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
        // Window w of a band lies at 3 * first + w * width, the same Huffman order BuildShortOrder
        // reads.
        const int start = 3 * bands.shortBounds[b] + w * width;
        if (nonzero(start, start + width)) {
          lastNonzero = b;
          break;
        }
      }
      if (lastNonzero >= shortFirst) shortHasData = true;
      for (int b = shortFirst; b < 13; ++b) {
        const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
        const int start = 3 * bands.shortBounds[b] + w * width;
        // Band 12 has no factor of its own and uses band 11's, as band 21 uses band 20's below.
        const int src = b == 12 ? 11 : b;
        const int pos = b > lastNonzero ? s.shortSf[src][w] : -1;
        StereoBand(start, start + width, pos, s.shortMax[src][w], lsf, ms);
      }
    }
    // Long part.
    if (longEnd > 0) {
      int lastNonzero = -1;
      if (!shortHasData) {
        for (int b = longEnd - 1; b >= 0; --b)
          if (nonzero(bands.longBounds[b], bands.longBounds[b + 1])) {
            lastNonzero = b;
            break;
          }
      } else {
        // The long part lies below the short part, so data in any short window keeps every long
        // band out of intensity.
        lastNonzero = longEnd;
      }
      for (int b = 0; b < longEnd; ++b) {
        const int src = b == 21 ? 20 : b;
        const int pos = b > lastNonzero ? s.longSf[src] : -1;
        StereoBand(bands.longBounds[b], bands.longBounds[b + 1], pos, s.longMax[src], lsf, ms);
      }
    }
    (void)gl;
  }
  const int both = std::max(extent_[0], extent_[1]);
  int widest = both;
  if (is) {
    // Intensity stereo fills the right channel up to the left channel's extent.
    widest = std::max(both, extent_[0]);
  }
  // Both channels take the larger extent, since both processes write each channel's lines from the
  // other's data.
  extent_[0] = extent_[1] = widest;
}

// Short blocks are reordered into lines_ and long blocks are used in place. Lines above the
// subband limit are zeroed, the long subbands that hold data are antialiased, and then each
// 18-line subband is transformed into this granule's columns of time_.
void MpaLayer3::Hybrid(const Granule& g, int ch, int gr) {
  const Layer3Tables& t = Tables();
  const MpaScaleFactorBands& bands = MpaBandsFor(version_, rateIndex_);
  float* in = spectrum_[ch];
  const bool shortBlocks = g.windowSwitching && g.blockType == 2;
  // Long blocks are transformed in place; short blocks are reordered into lines_ first.
  float* x = shortBlocks ? lines_ : in;
  const int limitLines = subbandLimit_ * 18;
  int extent = std::min(extent_[ch], 576);

  // Reorder short blocks into [subband][window][6], and find the extent in that order.
  if (shortBlocks) {
    const int longLines = g.mixed ? 36 : 0;
    if (longLines > 0) std::memcpy(x, in, sizeof(float) * longLines);
    int reordered = std::min(extent, longLines);
    const Layer3Tables::ShortOrder& order = t.shortOrder[MpaBandsRow(version_, rateIndex_)][g.mixed ? 1 : 0];
    for (int k = 0; k < order.count; ++k) x[order.dst[k]] = in[order.src[k]];
    for (int b = g.mixed ? 3 : 0; b < 13; ++b)
      if (extent > 3 * bands.shortBounds[b]) reordered = 3 * bands.shortBounds[b + 1];
    extent = std::min(reordered, 576);
  }
  if (extent > limitLines) extent = limitLines;
  for (int i = limitLines; i < 576; ++i) x[i] = 0.0f;

  // Antialiasing between the long subbands that hold data.
  int boundaries = 0;
  if (!shortBlocks)
    boundaries = std::min((extent + 7) / 18, 31);
  else if (g.mixed)
    boundaries = extent > 10 ? 1 : 0;
  // In halves of four lines: a reversal of four is one shuffle on every processor, where one of
  // eight went through memory on the baseline one.
  typedef float Floats4 __attribute__((vector_size(16)));
  Floats4 cs[2], ca[2];
  std::memcpy(cs, t.cs, sizeof(cs));
  std::memcpy(ca, t.ca, sizeof(ca));
  for (int sb = 1; sb <= boundaries; ++sb) {
    float* at = x + 18 * sb;
    for (int h = 0; h < 2; ++h) {
      // Four lines below the boundary, nearest first, and the four above it that meet them.
      Floats4 below, hi;
      std::memcpy(&below, at - 4 - 4 * h, sizeof(below));
      std::memcpy(&hi, at + 4 * h, sizeof(hi));
      const Floats4 lo = __builtin_shufflevector(below, below, 3, 2, 1, 0);
      const Floats4 newLo = lo * cs[h] - hi * ca[h];
      const Floats4 newHi = hi * cs[h] + lo * ca[h];
      const Floats4 newBelow = __builtin_shufflevector(newLo, newLo, 3, 2, 1, 0);
      std::memcpy(at + 4 * h, &newHi, sizeof(newHi));
      std::memcpy(at - 4 - 4 * h, &newBelow, sizeof(newBelow));
    }
  }

  // The transform covers the subbands with data, plus the one above the last boundary, which
  // antialiasing may have filled. Example: an extent of 40 gives 3 and 2 boundaries, so 3
  // subbands.
  int active = std::max((extent + 17) / 18, boundaries + (boundaries > 0 ? 1 : 0));
  active = std::min(active, subbandLimit_);
  // Without window switching, every subband takes the normal window. A mixed granule keeps it for
  // its first two subbands.
  const int firstTyped = !g.windowSwitching ? 32 : g.mixed ? 2 : 0;
  // Granule gr writes columns 18gr to 18gr + 17 of each subband row.
  Transform(x, active, g.blockType, firstTyped, overlap_[ch], time_[ch] + 18 * gr, kSlotStride);
}

bool MpaLayer3::DecodeFrame(const MpaFrameHeader& h, const std::uint8_t* frame, int frameBytes,
                            std::int16_t* pcm) {
  const int channels = h.Channels();
  // The frame's own size comes from its header, and only the bytes that are really readable are
  // used.
  const int frameSize = MpaFrameBytes(h, h.bitrateIndex, h.sampleRate, h.padding != 0);
  const int readable = std::min(frameSize, frameBytes);
  MpaBitReader side(frame, readable);
  side.Seek(8 * (4 + (h.crc ? 2 : 0)));
  // Side information starts after the 4-byte header and the optional 2-byte CRC.
  ReadSideInfo(h, side, channels);
  version_ = h.version;
  rateIndex_ = h.rateIndex;

  // Main-data reservoir.
  const int mainStart = 4 + (h.crc ? 2 : 0) + MpaSideInfoBytes(h);
  int mainBytes = std::max(readable - mainStart, 0);
  // Once the reservoir is nearly full, only the last mainDataBegin_ bytes are kept, the only ones
  // this frame can reach back to. Example: an end of 7000 with mainDataBegin_ 300 keeps 300 bytes
  // and gives start 0.
  if (reservoirEnd_ >= 6693) {
    const int keep = std::min(mainDataBegin_, reservoirEnd_);
    std::memmove(reservoir_, reservoir_ + reservoirEnd_ - keep, keep);
    reservoirEnd_ = keep;
  }
  const int start = reservoirEnd_ - mainDataBegin_;
  // Main data beyond the free space is dropped.
  mainBytes = std::min(mainBytes, kReservoirBytes - reservoirEnd_);
  if (mainBytes > 0) std::memcpy(reservoir_ + reservoirEnd_, frame + mainStart, mainBytes);
  reservoirEnd_ += mainBytes;
  // The new bytes are appended even when the reservoir is too short for this frame, so later
  // frames can still reach back into them.
  if (start < 0) return false;

  MpaBitReader br(reservoir_, reservoirEnd_);
  int bit = start * 8;
  const int granules = h.Lsf() ? 1 : 2;
  const bool intensity = h.mode == 1 && (h.modeExt & 1);
  for (int gr = 0; gr < granules; ++gr) {
    for (int ch = 0; ch < channels; ++ch) {
      const Granule& g = granules_[gr][ch];
      br.Seek(bit);
      // Each granule and channel takes exactly part23 bits, and the next starts there whatever the
      // decoder consumed.
      const int end = bit + g.part23;
      if (h.Lsf())
        ReadScaleFactorsLsf(br, g, ch, intensity && ch == 1);
      else
        ReadScaleFactorsMpeg1(br, g, ch, gr);
      // Scale factors that overrun part23 also make the granule silent.
      if (br.Position() > end || !DecodeSpectrum(br, g, ch, end)) {
        // A damaged granule is silent rather than noisy.
        std::memset(spectrum_[ch], 0, sizeof(spectrum_[ch]));
        extent_[ch] = 0;
      }
      bit = end;
    }
    // Stereo needs both channels' spectra, so it runs after the channel loop and before Hybrid.
    if (channels == 2) Stereo(h, granules_[gr][0], granules_[gr][1]);
    for (int ch = 0; ch < channels; ++ch) Hybrid(granules_[gr][ch], ch, gr);
  }
  // Both granules go through the synthesis together.
  const float* subbands[2] = {time_[0], time_[1]};
  // 36 blocks per channel in MPEG-1 and 18 in the lower sampling frequencies.
  MpaSynthesis::Run(synthesis_, channels, subbands, kSlotStride, 18 * granules, pcm);
  return true;
}
