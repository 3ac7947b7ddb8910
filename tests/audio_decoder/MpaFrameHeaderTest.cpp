// Frame headers, VBR headers and the frame and PCM size rules.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/MpaDecoder.h"
#include "audio/MpaLayer12.h"

namespace {

// Header bytes: version 1, 2 or 3 (2.5), layer 1..3.
std::array<std::uint8_t, 4> Header(int version, int layer, int bitrateIndex, int rateIndex, int padding,
                                   int mode, int modeExt = 0, bool crc = false) {
  std::uint8_t b1 = version == 3 ? 0xE0 : (version == 1 ? 0xF8 : 0xF0);
  b1 |= static_cast<std::uint8_t>((4 - layer) << 1) | (crc ? 0 : 1);
  return {0xFF, b1, static_cast<std::uint8_t>((bitrateIndex << 4) | (rateIndex << 2) | (padding << 1)),
          static_cast<std::uint8_t>((mode << 6) | (modeExt << 4))};
}

struct SizeCase {
  int version, layer, bitrateIndex, rateIndex, padding, mode;
  int frameBytes;
  int pcmBytes;
};

TEST(MpaFrameSize, FrameAndPcmBytesFollowTheStandard) {
  const SizeCase cases[] = {
      {1, 3, 9, 0, 0, 0, 417, 4608},   // 128 kbit/s, 44.1 kHz, stereo
      {1, 3, 9, 0, 1, 0, 418, 4608},   // padded
      {2, 3, 8, 0, 0, 0, 208, 2304},   // MPEG-2, 64 kbit/s, 22.05 kHz
      {1, 1, 12, 1, 0, 0, 384, 1536},  // Layer I, 384 kbit/s, 48 kHz
      {1, 1, 12, 1, 1, 3, 388, 768},   // Layer I padding is a 4-byte slot
      {1, 2, 10, 1, 0, 3, 576, 2304},  // Layer II, 192 kbit/s, 48 kHz, mono
      {2, 2, 8, 0, 0, 0, 417, 4608},   // MPEG-2 Layer II keeps 1152 samples
      {3, 3, 8, 2, 0, 3, 576, 1152},   // MPEG-2.5 Layer III, 64 kbit/s, 8 kHz: one granule
  };
  for (const SizeCase& c : cases) {
    const auto h = Header(c.version, c.layer, c.bitrateIndex, c.rateIndex, c.padding, c.mode);
    std::uint8_t frame[64] = {};
    std::memcpy(frame, h.data(), 4);
    MpaStreamInfo info;
    ASSERT_EQ(MpaDecParseFrame(11, frame, 0, &info, 0), 1);
    EXPECT_EQ(MpaFrameBytes(info.header, c.bitrateIndex, info.sampleRate, c.padding != 0), c.frameBytes)
        << c.version << " " << c.layer << " " << c.bitrateIndex;
    EXPECT_EQ(info.pcmBytesPerFrame, c.pcmBytes);
    EXPECT_EQ(info.bitrate, info.header.bitrate);
    EXPECT_EQ(info.maxFrameBytes - info.minFrameBytes, c.layer == 1 ? 4 : 1);
  }
}

TEST(MpaFrameHeader, RefusesFreeFormatAndReservedFields) {
  std::uint8_t frame[64] = {};
  const std::array<std::uint8_t, 4> bad[] = {
      Header(1, 3, 0, 0, 0, 0),   // free format
      Header(1, 3, 15, 0, 0, 0),  // bitrate index 15
      Header(1, 3, 9, 3, 0, 0),   // sample-rate index 3
      {0xFF, 0xF9, 0x90, 0x00},   // layer bits 00
      {0xFE, 0xFB, 0x90, 0x00},   // no sync
      {0xFF, 0xD0, 0x90, 0x00},   // sync too short
  };
  for (const auto& h : bad) {
    std::memcpy(frame, h.data(), 4);
    MpaStreamInfo info;
    EXPECT_EQ(MpaDecParseFrame(11, frame, 0, &info, 0), 0);
    EXPECT_EQ(MpaDecOpen(11, frame), -2);
  }
  MpaDecFree(11);
}

TEST(MpaFrameHeader, ReadsVbrHeaders) {
  // MPEG-1 Layer III stereo: the tag follows 4 header bytes and 32 bytes of side information.
  std::uint8_t frame[256] = {};
  const auto h = Header(1, 3, 9, 0, 0, 0);
  std::memcpy(frame, h.data(), 4);
  std::memcpy(frame + 36, "Xing", 4);
  const std::uint8_t counts[] = {0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00};
  std::memcpy(frame + 40, counts, sizeof(counts));
  MpaStreamInfo info;
  EXPECT_EQ(MpaDecParseFrame(11, frame, 0, &info, 0), 0) << "flags carry neither count";
  for (std::uint8_t flags : {1, 2, 3}) {
    frame[43] = flags;
    ASSERT_EQ(MpaDecParseFrame(11, frame, 0, &info, 0), 1);
    EXPECT_EQ(info.vbrFrames, 256);  // read from +8 whatever the flags say
    EXPECT_EQ(info.vbrBytes, 0x20000);
    EXPECT_EQ(info.bitrate, 0);
    EXPECT_EQ(info.minFrameBytes, 144 * 32000 / 44100);
    EXPECT_EQ(info.maxFrameBytes, 144 * 320000 / 44100 + 1);
  }
  // VBRI in a CRC-protected mono MPEG-2 frame: 4 + 2 + 9 bytes in.
  std::uint8_t vbri[256] = {};
  const auto m = Header(2, 3, 8, 0, 0, 3, 0, true);
  std::memcpy(vbri, m.data(), 4);
  std::memcpy(vbri + 15, "VBRI", 4);
  vbri[15 + 13] = 0x10;  // byte count at +10
  vbri[15 + 17] = 0x07;  // frame count at +14
  ASSERT_EQ(MpaDecParseFrame(11, vbri, 0, &info, 0), 1);
  EXPECT_EQ(info.vbrBytes, 0x10);
  EXPECT_EQ(info.vbrFrames, 7);
  EXPECT_EQ(info.bitrate, 0);
}

TEST(MpaLayer2, AllocationTableFollowsModeRateAndBitrate) {
  struct Case {
    int rateIndex, bitrateIndex, mode;
    int table;
  };
  const Case cases[] = {
      {0, 1, 3, 2},    // mono 44.1 kHz 32 kbit/s
      {0, 6, 3, 1},    // mono 44.1 kHz 96 kbit/s
      {1, 4, 3, 0},    // mono 48 kHz 64 kbit/s
      {0, 4, 0, 2},    // stereo 44.1 kHz 64 kbit/s
      {2, 4, 0, 3},    // stereo 32 kHz 64 kbit/s
      {0, 14, 1, 1},   // joint stereo 44.1 kHz 384 kbit/s
      {0, 5, 0, -1},   // stereo 80 kbit/s is forbidden
      {0, 1, 2, -1},   // dual channel 32 kbit/s is forbidden
      {0, 11, 3, -1},  // mono 224 kbit/s is forbidden
  };
  for (const Case& c : cases) {
    std::uint8_t frame[64] = {};
    const auto h = Header(1, 2, c.bitrateIndex, c.rateIndex, 0, c.mode);
    std::memcpy(frame, h.data(), 4);
    MpaFrameHeader parsed;
    ASSERT_TRUE(MpaParseHeader(frame, &parsed));
    EXPECT_EQ(MpaLayer2AllocationTable(parsed), c.table)
        << c.rateIndex << " " << c.bitrateIndex << " " << c.mode;
    EXPECT_EQ(MpaDecOpen(11, frame), c.table >= 0 ? 0 : -2);
  }
  std::uint8_t lsf[64] = {};
  const auto h = Header(2, 2, 8, 0, 0, 0);
  std::memcpy(lsf, h.data(), 4);
  MpaFrameHeader parsed;
  ASSERT_TRUE(MpaParseHeader(lsf, &parsed));
  EXPECT_EQ(MpaLayer2AllocationTable(parsed), 4);
  MpaDecFree(11);
}

}  // namespace
