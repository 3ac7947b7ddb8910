#include "audio/Mp3FileInfo.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "audio/MpaFrameHeader.h"
#include "platform/base/Path.h"

namespace {

constexpr int kHeadBytes = 8000;
constexpr int kVbrSearch = 500;
// A sync counts when two more headers follow at the same distance, at most this far apart, with
// this many bytes still to come; the stream player's limits differ (Mp3FrameSplitter).
constexpr int kMaxSyncDistance = 1100;
constexpr int kSyncTail = 200;

// [version][layer][bitrate index]; MPEG-2.5 uses the MPEG-2 rows.
const short kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
const int kSampleRates[3] = {44100, 48000, 32000};

bool SameHeader(const std::uint8_t* a, const std::uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && ((a[2] >> 4) == (b[2] >> 4) || a[3] == b[3]);
}

// Reserved layer, sample rate and bitrate values mark bytes that only look like a sync; free
// format (bitrate index 0) is a header.
bool IsHeader(const std::uint8_t* p) {
  return MpaIsSyncStart(p) && ((p[1] >> 1) & 3) != 0 && ((p[2] >> 2) & 3) != 3 && (p[2] >> 4) != 15;
}

// The frame length that a header gives; 0 for free format or no header.
long FrameBytesAt(const std::uint8_t* p) {
  MpaFrameHeader header;
  if (!MpaParseHeader(p, &header)) return 0;
  return MpaFrameBytes(header, header.bitrateIndex, header.sampleRate, header.padding != 0);
}

// The file's bytes [base, end) after the head has been read. Only 8000 bytes are ever held: a long
// ID3v2 tag is skipped by reading from its end instead of reading the tag itself.
struct Mp3Head {
  std::vector<std::uint8_t> bytes;
  long base = 0;
  long end = 0;
  long audioStart = 0;
  int vbrKind = 0;
  long vbrTag = -1;  // file offset of the VBR tag
  long first = -1;
  long second = -1;

  const std::uint8_t* At(long offset) const { return bytes.data() + (offset - base); }
};

long ReadAt(FILE* f, long offset, std::vector<std::uint8_t>& out) {
  out.assign(kHeadBytes, 0);
  if (std::fseek(f, offset, SEEK_SET) != 0) return 0;
  return static_cast<long>(std::fread(out.data(), 1, out.size(), f));
}

void FindVbrTag(Mp3Head& h) {
  for (long o = h.audioStart; o < h.audioStart + kVbrSearch && o + 4 <= h.end; ++o) {
    const std::uint8_t* p = h.At(o);
    if (std::memcmp(p, "VBRI", 4) == 0) {
      h.vbrKind = 1;
    } else if (std::memcmp(p, "Xing", 4) == 0 || std::memcmp(p, "xing", 4) == 0) {
      h.vbrKind = 2;
    } else {
      continue;
    }
    h.vbrTag = o;
    return;
  }
}

// Returns 0, -2 or -3 as the readers do; the file is already open.
int AnalyseHead(FILE* f, Mp3Head& h, int minBytes) {
  long n = ReadAt(f, 0, h.bytes);
  if (n < minBytes) return -1;
  h.end = n;
  if (n >= 3 && std::memcmp(h.bytes.data(), "ID3", 3) == 0) {
    long size = 0;
    if (n >= 10) {
      for (int i = 6; i < 10; ++i) size = (size << 7) | (h.bytes[i] & 0x7F);
    }
    h.audioStart = n >= 10 ? 10 + size : n;
    if (h.audioStart > n) {
      h.base = h.audioStart;
      h.end = h.base + ReadAt(f, h.base, h.bytes);
    }
  }
  FindVbrTag(h);
  long length = h.end - h.audioStart;
  int sync = length > 0 ? Mp3FindFrameSync(h.At(h.audioStart), static_cast<int>(length)) : -1;
  if (sync < 0) return -2;
  h.first = h.audioStart + sync;
  const std::uint8_t* ref = h.At(h.first);
  // The format is read from the second header, so a sync pattern in the first frame's data, or one
  // that is no header at all, must not count as that header: where the first frame's own length
  // leads to a header, that one is taken.
  const long next = h.first + FrameBytesAt(ref);
  if (next > h.first && next < h.end - 10 && SameHeader(h.At(next), ref) && h.first + 2 * (next - h.first) < h.end) {
    h.second = next;
    return 0;
  }
  for (long j = h.first + 2; j < h.end - 10; ++j) {
    if (SameHeader(h.At(j), ref) && IsHeader(h.At(j)) && h.first + 2 * (j - h.first) < h.end) {
      h.second = j;
      return 0;
    }
  }
  return -3;
}

int OpenAndAnalyse(const char* path, Mp3Head& h, int minBytes) {
  FILE* f = path != nullptr ? PlatformFopen(path, "rb") : nullptr;
  if (f == nullptr) return -1;
  int rc = AnalyseHead(f, h, minBytes);
  std::fclose(f);
  return rc;
}

int VersionIndex(const std::uint8_t* header) {
  switch ((header[1] >> 3) & 3) {
    case 3:
      return 0;
    case 0:
      return 2;
    default:
      return 1;  // 10, and the reserved 01 read as MPEG-2
  }
}

int LayerIndex(const std::uint8_t* header) {
  return 3 - ((header[1] >> 1) & 3);
}

template <typename T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

int ReadBigEndian32(const std::uint8_t* p) {
  return static_cast<int>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                          (std::uint32_t{p[2]} << 8) | p[3]);
}

int Mp3FindFrameSync(const std::uint8_t* data, int length) {
  if (data == nullptr) return -1;
  for (int i = 0; i < length - kSyncTail; ++i) {
    if (!MpaIsSyncStart(data + i)) continue;
    const std::uint8_t* h = data + i;
    for (int j = i + 1; j < length && j - i <= kMaxSyncDistance && length - j >= kSyncTail; ++j) {
      if (!SameHeader(data + j, h)) continue;
      int third = j + (j - i);
      if (third <= length - 4 && SameHeader(data + third, h)) return i;
    }
  }
  return -1;
}

int Mp3ReadFormat(const char* path, int* layerIndex, int* vbrKind, int* versionIndex) {
  return Mp3ReadFirstFrame(path, layerIndex, vbrKind, versionIndex, nullptr, nullptr);
}

int Mp3ReadFirstFrame(const char* path, int* layerIndex, int* vbrKind, int* versionIndex,
                      int* firstFrameOffset, std::uint8_t header[4]) {
  Mp3Head h;
  int rc = OpenAndAnalyse(path, h, 0);
  if (rc == -1) return -1;
  Put(vbrKind, h.vbrKind);
  if (rc != 0) return rc;
  const std::uint8_t* second = h.At(h.second);
  Put(layerIndex, LayerIndex(second));
  Put(versionIndex, VersionIndex(second));
  Put(firstFrameOffset, static_cast<int>(h.first));
  if (header != nullptr) std::memcpy(header, h.At(h.first), 4);
  return 0;
}

int Mp3ProbeVersion(const char* path, int* firstFrameOffset, int* vbrKind) {
  int version = 0;
  int rc = Mp3ReadFirstFrame(path, nullptr, vbrKind, &version, firstFrameOffset, nullptr);
  return rc == 0 ? version : rc;
}

const char* Mp3ProbeFailureText(int result) {
  if (result == -2) return "不是MP3类型文件";
  if (result == -3) return "分析MP3文件错误";
  return nullptr;
}

int Mp3ReadFileInfo(const char* path, int* bitrate, int* frameLength, int* sampleRate, int* channels,
                    int* channelMode, unsigned int* fileLength, char* timeText, int* copyright, int* original,
                    int* vbrKind, int* samplesPerFrame, int* vbrFrames) {
  if (path == nullptr) return -1;
  struct stat st {};
  if (::stat(PathToNative(path).c_str(), &st) != 0) return -1;
  Put(fileLength, static_cast<unsigned int>(st.st_size));
  if (timeText != nullptr) {
    std::tm t{};
    gmtime_r(&st.st_mtime, &t);
    int year = t.tm_year + 1900;
    if (year < 0 || year > 9999) year = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d %02d:%02d:%02d", year, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    std::memcpy(timeText, text, 19);
    timeText[19] = '\0';
  }
  Mp3Head h;
  int rc = OpenAndAnalyse(path, h, 500);
  if (rc == -1) return -1;
  Put(vbrKind, h.vbrKind);
  if (vbrFrames != nullptr && h.vbrTag >= 0) {
    long at = h.vbrTag + (h.vbrKind == 1 ? 14 : 8);
    if (at + 4 <= h.end) *vbrFrames = ReadBigEndian32(h.At(at));
  }
  if (rc != 0) return rc;
  const std::uint8_t* p = h.At(h.second);
  int version = VersionIndex(p);
  int layer = LayerIndex(p);
  int rateIndex = (p[2] >> 2) & 3;
  int rate = rateIndex < 3 ? kSampleRates[rateIndex] >> version : 0;
  int kbps = layer < 3 ? kBitrates[version == 0 ? 0 : 1][layer][p[2] >> 4] : 0;
  int samples = layer == 0 ? 384 : layer == 1 ? 1152 : layer == 2 ? (version == 0 ? 1152 : 576) : 0;
  int mode = p[3] >> 6;
  Put(bitrate, kbps);
  Put(sampleRate, rate);
  Put(samplesPerFrame, samples);
  Put(channelMode, mode);
  Put(channels, mode == 3 ? 1 : 2);
  Put(frameLength, static_cast<int>(h.second - h.first));
  Put(copyright, (p[3] >> 3) & 1);
  Put(original, (p[3] >> 2) & 1);
  return 0;
}
