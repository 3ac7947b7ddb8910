// MPEG audio frame headers, VBR headers and the frame and PCM size rules of the decoder.
#pragma once

#include <cstdint>

// Decoded fields of one four-byte frame header.
struct MpaFrameHeader {
  int version = 0;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  int layer = 0;    // 1, 2 or 3
  int crc = 0;      // 1 when a 16-bit CRC follows the header
  int bitrateIndex = 0;
  int rateIndex = 0;
  int padding = 0;
  int privateBit = 0;
  int mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  int modeExt = 0;
  int copyright = 0;
  int original = 0;
  int emphasis = 0;
  int bitrate = 0;     // bit/s
  int sampleRate = 0;  // Hz

  int Channels() const { return mode == 3 ? 1 : 2; }
  bool Lsf() const { return version != 1; }
};

// What a frame header and any VBR header tell about the stream.
struct MpaStreamInfo {
  MpaFrameHeader header;
  int channels = 0;
  int bits = 0;
  int sampleRate = 0;
  int bitrate = 0;  // 0 for a frame carrying a VBR header
  int vbrFrames = 0;
  int vbrBytes = 0;
  int minFrameBytes = 0;  // unpadded
  int maxFrameBytes = 0;  // unpadded + padding slot
  int pcmBytesPerFrame = 0;
};

// The loose sync test that the stream player and the file scanner start from: eleven set bits and
// not a second 0xFF, which would be padding. What each compares next and how far it looks differ
// (Mp3FrameSplitter, Mp3FindFrameSync).
inline bool MpaIsSyncStart(const std::uint8_t* p) {
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && p[1] != 0xFF;
}

// Parses the four header bytes; false for a sync, layer, rate or bitrate index the decoder refuses
// (free format and index 15 included).
bool MpaParseHeader(const std::uint8_t* b, MpaFrameHeader* h);

// Bytes of a frame of this header at the given bitrate index, with or without its padding slot.
int MpaFrameBytes(const MpaFrameHeader& h, int bitrateIndex, int sampleRate, bool padded);

// PCM samples per channel in one frame.
int MpaSamplesPerFrame(const MpaFrameHeader& h);

// Side-information bytes of a Layer III frame.
int MpaSideInfoBytes(const MpaFrameHeader& h);

// Bitrate in bit/s of an index for this header's version and layer (0 for index 0 or 15).
int MpaBitrate(const MpaFrameHeader& h, int bitrateIndex);

// Parses a frame header and any Xing or VBRI header into info; false for an invalid header or a
// Xing header whose flags carry neither the frame count nor the byte count.
bool MpaParseStreamInfo(const std::uint8_t* frame, MpaStreamInfo* info);
