#include "audio/MpaLayer12.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/MpaBitReader.h"

namespace {

// Quantisation classes of Layer II: levels and bits per code (grouped classes read one code for
// three samples).
struct QuantClass {
  int levels;
  int bits;
  bool grouped;
};
const QuantClass kClasses[17] = {
    {3, 5, true},       {5, 7, true},       {7, 3, false},     {9, 10, true},     {15, 4, false},
    {31, 5, false},     {63, 6, false},     {127, 7, false},   {255, 8, false},   {511, 9, false},
    {1023, 10, false},  {2047, 11, false},  {4095, 12, false}, {8191, 13, false}, {16383, 14, false},
    {32767, 15, false}, {65535, 16, false},
};

// Classes selected by allocation values 1..15 of each allocation row.
const std::uint8_t kRowA[15] = {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::uint8_t kRowB[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
const std::uint8_t kRowC[7] = {0, 1, 2, 3, 4, 5, 16};
const std::uint8_t kRowD[3] = {0, 1, 16};
const std::uint8_t kRowE[15] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::uint8_t kRowF[7] = {0, 1, 3, 4, 5, 6, 7};
const std::uint8_t kRowG[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const std::uint8_t kRowI[3] = {0, 1, 3};

struct AllocGroup {
  int subbands;
  int bits;
  const std::uint8_t* classes;
};
struct AllocTable {
  int subbands;
  AllocGroup groups[4];
};
const AllocTable kAllocTables[5] = {
    {27, {{3, 4, kRowA}, {8, 4, kRowB}, {12, 3, kRowC}, {4, 2, kRowD}}},
    {30, {{3, 4, kRowA}, {8, 4, kRowB}, {12, 3, kRowC}, {7, 2, kRowD}}},
    {8, {{2, 4, kRowE}, {0, 4, kRowE}, {6, 3, kRowF}, {0, 2, kRowF}}},
    {12, {{2, 4, kRowE}, {0, 4, kRowE}, {10, 3, kRowF}, {0, 2, kRowF}}},
    {30, {{4, 4, kRowG}, {0, 4, kRowG}, {7, 3, kRowF}, {19, 2, kRowI}}},
};

struct Layer12Tables {
  float scale[64];  // 65536 * 2^(-k/3)
  float step1[17];  // Layer I: 2 / (2^n - 1)
  float step2[17];  // Layer II: 2 / L by class
  std::int8_t group3[32][3], group5[128][3], group9[1024][3];

  Layer12Tables() {
    for (int k = 0; k < 64; ++k) scale[k] = static_cast<float>(65536.0 * std::exp2(-k / 3.0));
    for (int n = 0; n < 17; ++n) step1[n] = n >= 2 ? static_cast<float>(2.0 / ((1 << n) - 1)) : 0.0f;
    for (int c = 0; c < 17; ++c) step2[c] = static_cast<float>(2.0 / kClasses[c].levels);
    Degroup(group3, 32, 3);
    Degroup(group5, 128, 5);
    Degroup(group9, 1024, 9);
  }
  template <int N>
  static void Degroup(std::int8_t (&t)[N][3], int codes, int base) {
    for (int c = 0; c < codes; ++c) {
      int v = c;
      for (int i = 0; i < 3; ++i) {
        t[c][i] = static_cast<std::int8_t>(v % base - (base - 1) / 2);
        v /= base;
      }
    }
  }
};

const Layer12Tables& Tables() {
  static const Layer12Tables tables;
  return tables;
}

int JointBound(const MpaFrameHeader& h, int subbands) {
  if (h.mode != 1) return subbands;
  return std::min(4 * (h.modeExt + 1), subbands);
}

}  // namespace

int MpaLayer2AllocationTable(const MpaFrameHeader& h) {
  if (h.Lsf()) return 4;
  const int channels = h.Channels();
  const int total = h.bitrate / 1000;
  if (channels == 2 && (total == 32 || total == 48 || total == 56 || total == 80)) return -1;
  if (channels == 1 && total >= 224) return -1;
  const int perChannel = total / channels;
  if ((h.sampleRate == 48000 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80)) return 0;
  if (perChannel >= 96) return 1;
  return h.sampleRate != 32000 ? 2 : 3;
}

int MpaLayer12::Limit(const MpaFrameHeader& h, int tableSubbands) const {
  const int byFrequency = (24000 * 64 + h.sampleRate / 2) / h.sampleRate;
  return std::min({byFrequency, subbandLimit_, tableSubbands});
}

bool MpaLayer12::Open(const MpaFrameHeader& h, int subbandLimit) {
  Tables();
  subbandLimit_ = std::clamp(subbandLimit, 1, 32);
  std::memset(samples_, 0, sizeof(samples_));
  synthesis_[0].Reset();
  synthesis_[1].Reset();
  return h.layer == 1 || MpaLayer2AllocationTable(h) >= 0;
}

bool MpaLayer12::DecodeFrame(const MpaFrameHeader& h, const std::uint8_t* frame, int frameBytes,
                             std::int16_t* pcm) {
  const int frameSize = MpaFrameBytes(h, h.bitrateIndex, h.sampleRate, h.padding != 0);
  MpaBitReader br(frame, std::min(frameSize, frameBytes));
  br.Seek(8 * (4 + (h.crc ? 2 : 0)));
  return h.layer == 1 ? DecodeLayer1(h, br, pcm) : DecodeLayer2(h, br, pcm);
}

bool MpaLayer12::DecodeLayer1(const MpaFrameHeader& h, MpaBitReader& br, std::int16_t* pcm) {
  const Layer12Tables& t = Tables();
  const int channels = h.Channels();
  const int bound = JointBound(h, 32);
  const int limit = Limit(h, 32);
  int alloc[2][32] = {};
  float factor[2][32] = {};
  for (int sb = 0; sb < 32; ++sb) {
    if (sb < bound) {
      for (int ch = 0; ch < channels; ++ch) alloc[ch][sb] = static_cast<int>(br.Read(4));
    } else {
      alloc[0][sb] = alloc[1][sb] = static_cast<int>(br.Read(4));
    }
  }
  for (int sb = 0; sb < 32; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (alloc[ch][sb]) factor[ch][sb] = t.scale[br.Read(6)] * t.step1[alloc[ch][sb] + 1];
  for (int block = 0; block < 12; ++block) {
    for (int sb = 0; sb < 32; ++sb) {
      const int shared = sb >= bound ? 1 : channels;
      for (int ch = 0; ch < shared; ++ch) {
        const int a = alloc[ch][sb];
        if (!a) {
          samples_[ch][sb][block] = 0.0f;
          if (shared == 1 && channels == 2) samples_[1][sb][block] = 0.0f;
          continue;
        }
        const int bits = a + 1;
        const int v = static_cast<int>(br.Read(bits)) - ((1 << (bits - 1)) - 1);
        const bool keep = sb < limit;
        if (shared == 1 && channels == 2) {
          samples_[0][sb][block] = keep ? v * factor[0][sb] : 0.0f;
          samples_[1][sb][block] = keep ? v * factor[1][sb] : 0.0f;
        } else {
          samples_[ch][sb][block] = keep ? v * factor[ch][sb] : 0.0f;
        }
      }
    }
  }
  Synthesize(12, channels, pcm);
  return true;
}

bool MpaLayer12::DecodeLayer2(const MpaFrameHeader& h, MpaBitReader& br, std::int16_t* pcm) {
  const int tableIndex = MpaLayer2AllocationTable(h);
  if (tableIndex < 0) return false;
  const Layer12Tables& t = Tables();
  const AllocTable& table = kAllocTables[tableIndex];
  const int channels = h.Channels();
  const int subbands = table.subbands;
  const int bound = JointBound(h, subbands);
  const int limit = Limit(h, subbands);

  int cls[2][32];
  std::memset(cls, -1, sizeof(cls));
  {
    int sb = 0;
    for (const AllocGroup& group : table.groups) {
      for (int i = 0; i < group.subbands; ++i, ++sb) {
        for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
          const int a = static_cast<int>(br.Read(group.bits));
          const int c = a ? group.classes[a - 1] : -1;
          cls[ch][sb] = c;
          if (sb >= bound) cls[1][sb] = c;
        }
      }
    }
  }
  int scfsi[2][32] = {};
  for (int sb = 0; sb < subbands; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (cls[ch][sb] >= 0) scfsi[ch][sb] = static_cast<int>(br.Read(2));
  float factor[2][32][3] = {};
  for (int sb = 0; sb < subbands; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      const int c = cls[ch][sb];
      if (c < 0) continue;
      int s[3];
      switch (scfsi[ch][sb]) {
        case 0:
          for (int& v : s) v = static_cast<int>(br.Read(6));
          break;
        case 1:
          s[0] = s[1] = static_cast<int>(br.Read(6));
          s[2] = static_cast<int>(br.Read(6));
          break;
        case 2:
          s[0] = s[1] = s[2] = static_cast<int>(br.Read(6));
          break;
        default:
          s[0] = static_cast<int>(br.Read(6));
          s[1] = s[2] = static_cast<int>(br.Read(6));
          break;
      }
      for (int p = 0; p < 3; ++p) factor[ch][sb][p] = t.scale[s[p]] * t.step2[c];
    }
  }
  // The decode list: one entry per coded subband and channel (one for both channels above the
  // bound), with the factors of its parts; a subband above the limit is read and dropped through
  // factors of 0.
  struct Entry {
    int sb;
    int ch;  // the channel written, or 2 for both
    int bits;
    int centre;
    const std::int8_t (*degroup)[3];
    float factor[2][3];
  };
  Entry list[64];
  int count = 0;
  for (int sb = 0; sb < subbands; ++sb) {
    const bool shared = sb >= bound && channels == 2;
    for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
      const int c = cls[ch][sb];
      if (c < 0) continue;
      const QuantClass& q = kClasses[c];
      Entry& e = list[count++];
      e.sb = sb;
      e.ch = shared ? 2 : ch;
      e.bits = q.bits;
      e.centre = (q.levels - 1) / 2;
      e.degroup = !q.grouped ? nullptr : q.levels == 3 ? t.group3 : q.levels == 5 ? t.group5 : t.group9;
      for (int p = 0; p < 3; ++p) {
        e.factor[0][p] = sb < limit ? factor[ch][sb][p] : 0.0f;
        e.factor[1][p] = sb < limit && shared ? factor[1][sb][p] : 0.0f;
      }
    }
  }
  // Rows that no entry writes are silent.
  bool written[2][32] = {};
  for (int n = 0; n < count; ++n) {
    written[list[n].ch & 1][list[n].sb] = true;
    if (list[n].ch == 2) written[1][list[n].sb] = true;
  }
  for (int ch = 0; ch < channels; ++ch)
    for (int sb = 0; sb < 32; ++sb)
      if (!written[ch][sb]) std::fill_n(samples_[ch][sb], 36, 0.0f);
  for (int gr = 0; gr < 12; ++gr) {
    const int part = gr / 4;
    for (int n = 0; n < count; ++n) {
      const Entry& e = list[n];
      int v[3];
      if (e.degroup != nullptr) {
        const std::int8_t* d = e.degroup[br.Read(e.bits)];
        v[0] = d[0];
        v[1] = d[1];
        v[2] = d[2];
      } else if (e.bits <= 10) {
        // Three codes in one read.
        const std::uint32_t w = br.Read(3 * e.bits);
        const std::uint32_t mask = (1u << e.bits) - 1;
        v[0] = static_cast<int>(w >> (2 * e.bits)) - e.centre;
        v[1] = static_cast<int>((w >> e.bits) & mask) - e.centre;
        v[2] = static_cast<int>(w & mask) - e.centre;
      } else {
        for (int& x : v) x = static_cast<int>(br.Read(e.bits)) - e.centre;
      }
      float* out = samples_[e.ch & 1][e.sb] + gr * 3;
      const float f = e.factor[0][part];
      for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v[i]) * f;
      if (e.ch == 2) {
        float* right = samples_[1][e.sb] + gr * 3;
        const float g = e.factor[1][part];
        for (int i = 0; i < 3; ++i) right[i] = static_cast<float>(v[i]) * g;
      }
    }
  }
  Synthesize(36, channels, pcm);
  return true;
}

void MpaLayer12::Synthesize(int blocks, int channels, std::int16_t* pcm) {
  const float* subbands[2] = {samples_[0][0], samples_[1][0]};
  MpaSynthesis::Run(synthesis_, channels, subbands, MpaSynthesis::kMaxBlocks, blocks, pcm);
}
