// Filling a clip record from what the analysis of its file found: the WAV header, or the MP3
// analysis and the ID3v1 tag.
#pragma once

#include <cstdint>

#include "audio/Id3v1Tag.h"
#include "audio/WaveHeader.h"
#include "clips/ClipRecord.h"

// What Mp3ReadFileInfo tells about an MP3 file.
struct Mp3FileFacts {
  int bitrate = 0;  // kbit/s
  int frameLength = 0;
  int sampleRate = 0;
  int channels = 0;
  int channelMode = 0;
  unsigned int fileLength = 0;
  char timeText[40] = {};
  int copyright = 0;
  int original = 0;
  int vbrKind = 0;  // 0 none, 1 VBRI, 2 Xing
  int samplesPerFrame = 0;
  int vbrFrames = 0;  // frames announced by the VBR header
};

// Mp3ReadFileInfo's result: 0, or -1 when the file cannot be opened or is too short.
int ReadMp3FileFacts(const char* path, Mp3FileFacts* facts);

// The record of an MP3 clip; kind 6 (produced) for the produced-advertisement and voice clip
// lists, else the VBR kind. False, with the record cleared, when the path does not fit.
bool FillMp3ClipRecord(ClipRecord& record, const char* path, const Mp3FileFacts& facts, const Id3TagInfo& tag,
                       bool produced);

// The record of a WAV clip. False, with the record cleared, when the path does not fit or the
// format cannot be scanned (no rate, channels other than 1 or 2, no byte rate, samples other than
// 8- or 16-bit PCM: the scan, preview and mix read only those).
bool FillWavClipRecord(ClipRecord& record, const char* path, const PcmWaveFormat& format, std::uint32_t riffSize);

// Bytes of one 1/50-second block of a WAV clip; 0 for a format that cannot be scanned.
int WavBlockBytes(int sampleRate, int channels, int bitsPerSample);
