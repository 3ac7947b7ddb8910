#include "audio/MpaFrameHeader.h"

namespace {

// kbit/s by [row][index]; rows: MPEG-1 Layer I, II, III; MPEG-2/2.5 Layer I, Layers II and III.
const int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

const int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

int BitrateRow(const MpaFrameHeader& h) {
  if (h.version == 1) return h.layer - 1;
  return h.layer == 1 ? 3 : 4;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool MpaParseHeader(const std::uint8_t* b, MpaFrameHeader* h) {
  if (b[0] != 0xFF || b[1] < 0xE0) return false;
  MpaFrameHeader r;
  r.version = b[1] < 0xF0 ? 3 : ((b[1] & 0x08) ? 1 : 2);
  const int layerBits = (b[1] >> 1) & 3;
  r.crc = (b[1] & 1) ? 0 : 1;
  r.bitrateIndex = b[2] >> 4;
  r.rateIndex = (b[2] >> 2) & 3;
  r.padding = (b[2] >> 1) & 1;
  r.privateBit = b[2] & 1;
  r.mode = b[3] >> 6;
  r.modeExt = (b[3] >> 4) & 3;
  r.copyright = (b[3] >> 3) & 1;
  r.original = (b[3] >> 2) & 1;
  r.emphasis = b[3] & 3;
  if (r.rateIndex >= 3 || r.bitrateIndex < 1 || r.bitrateIndex > 14 || layerBits == 0) return false;
  r.layer = 4 - layerBits;
  r.bitrate = MpaBitrate(r, r.bitrateIndex);
  r.sampleRate = kSampleRates[r.version - 1][r.rateIndex];
  *h = r;
  return true;
}

int MpaBitrate(const MpaFrameHeader& h, int bitrateIndex) {
  if (bitrateIndex < 1 || bitrateIndex > 14 || h.layer < 1 || h.layer > 3) return 0;
  return kBitrates[BitrateRow(h)][bitrateIndex] * 1000;
}

int MpaFrameBytes(const MpaFrameHeader& h, int bitrateIndex, int sampleRate, bool padded) {
  const int bitrate = MpaBitrate(h, bitrateIndex);
  if (sampleRate <= 0 || bitrate <= 0) return 0;
  const int pad = padded ? 1 : 0;
  if (h.layer == 1) return (12 * bitrate / sampleRate + pad) * 4;
  // Layer III at the lower rates carries one granule, so its frames are half as long. The
  // standard puts MPEG-2.5 with MPEG-2 here.
  if (h.layer == 3 && h.Lsf()) return 144 * bitrate / sampleRate / 2 + pad;
  return 144 * bitrate / sampleRate + pad;
}

int MpaSamplesPerFrame(const MpaFrameHeader& h) {
  if (h.layer == 1) return 384;
  if (h.layer == 3 && h.Lsf()) return 576;
  return 1152;
}

int MpaSideInfoBytes(const MpaFrameHeader& h) {
  if (h.version == 1) return h.mode == 3 ? 17 : 32;
  return h.mode == 3 ? 9 : 17;
}

bool MpaParseStreamInfo(const std::uint8_t* frame, MpaStreamInfo* info) {
  MpaFrameHeader h;
  if (!MpaParseHeader(frame, &h)) return false;
  int tag = 4 + (h.crc ? 2 : 0);
  if (h.layer == 3) tag += MpaSideInfoBytes(h);
  const std::uint8_t* t = frame + tag;
  int vbrFrames = 0;
  int vbrBytes = 0;
  bool vbr = false;
  if (t[0] == 'X' && t[1] == 'i' && t[2] == 'n' && t[3] == 'g') {
    if ((BigEndian32(t + 4) & 3) == 0) return false;
    vbrFrames = static_cast<int>(BigEndian32(t + 8));
    vbrBytes = static_cast<int>(BigEndian32(t + 12));
    vbr = true;
  } else if (t[0] == 'V' && t[1] == 'B' && t[2] == 'R' && t[3] == 'I') {
    vbrBytes = static_cast<int>(BigEndian32(t + 10));
    vbrFrames = static_cast<int>(BigEndian32(t + 14));
    vbr = true;
  }
  const int extra = h.layer == 1 ? 4 : 1;
  MpaStreamInfo r;
  r.header = h;
  r.channels = h.Channels();
  r.bits = 16;
  r.sampleRate = h.sampleRate;
  r.vbrFrames = vbrFrames;
  r.vbrBytes = vbrBytes;
  if (vbr) {
    r.bitrate = 0;
    r.minFrameBytes = MpaFrameBytes(h, 1, h.sampleRate, false);
    r.maxFrameBytes = MpaFrameBytes(h, 14, h.sampleRate, false) + extra;
  } else {
    r.bitrate = h.bitrate;
    r.minFrameBytes = MpaFrameBytes(h, h.bitrateIndex, h.sampleRate, false);
    r.maxFrameBytes = r.minFrameBytes + extra;
  }
  r.pcmBytesPerFrame = MpaSamplesPerFrame(h) * r.channels * 2;
  *info = r;
  return true;
}
