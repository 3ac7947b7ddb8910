// Looks into MP3 files without decoding them: where the first frame starts, its MPEG version and
// layer, a VBR header, and the header values the clip pages show. Stateless; any thread.
#pragma once

#include <cstdint>

// Offset of the first header in data confirmed by two more at the same distance, or -1.
int Mp3FindFrameSync(const std::uint8_t* data, int length);

// 0; -1 the file cannot be opened; -2 no frame sync; -3 no second header.
int Mp3ReadFormat(const char* path, int* layerIndex, int* vbrKind, int* versionIndex);
int Mp3ReadFirstFrame(const char* path, int* layerIndex, int* vbrKind, int* versionIndex,
                      int* firstFrameOffset, std::uint8_t header[4]);
// The MPEG version index (the stream player's decoder kind); -1 no file; -2 no frame sync; -3 no
// second header.
int Mp3ProbeVersion(const char* path, int* firstFrameOffset, int* vbrKind);
inline constexpr int kMp3NoFrameSync = -2;
// What the caller tells the user after Mp3ProbeVersion's -2 and -3; null for any other result.
const char* Mp3ProbeFailureText(int result);
// timeText takes at least 20 bytes. -1 also when fewer than 500 bytes could be read.
// vbrFrames is left unchanged without a VBR header.
int Mp3ReadFileInfo(const char* path, int* bitrate, int* frameLength, int* sampleRate, int* channels,
                    int* channelMode, unsigned int* fileLength, char* timeText, int* copyright, int* original,
                    int* vbrKind, int* samplesPerFrame, int* vbrFrames);

int ReadBigEndian32(const std::uint8_t* p);
