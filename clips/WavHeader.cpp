#include "clips/WavHeader.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/base/Path.h"

namespace {

// Files carry a handful of chunks; a walk over more than this finds no WAV file the pages take.
constexpr int kMostChunks = 1024;
constexpr std::int64_t kChunkHeaderBytes = 8;
constexpr std::int64_t kFirstChunk = 12;  // behind "RIFF", its size and "WAVE"
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

bool ReadAt(std::FILE* f, std::int64_t at, std::uint8_t* out, std::size_t bytes) {
  return fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, 1, bytes, f) == bytes;
}

}  // namespace

int ReadWavLayout(std::FILE* f, WavLayout* layout) {
  if (f == nullptr) return kWavNotOpened;
  if (fseeko(f, 0, SEEK_END) != 0) return kWavNotRiff;
  const std::int64_t length = ftello(f);
  std::uint8_t head[kFirstChunk] = {};
  const std::size_t got = fseeko(f, 0, SEEK_SET) == 0 ? std::fread(head, 1, sizeof head, f) : 0;
  if (got < 4 || std::memcmp(head, "RIFF", 4) != 0) return kWavNotRiff;
  if (got < sizeof head || std::memcmp(head + 8, "WAVE", 4) != 0) return kWavNotWave;
  // A program writing to a pipe cannot go back to its sizes: it leaves them 0, all ones, as far as
  // it might have reached, or as an empty file has them. An unset RIFF size ends with the file.
  const std::uint32_t riff = RiffLe32(head + 4);
  const bool riffUnset = riff == 0 || riff == kAllOnes || kChunkHeaderBytes + riff > length;
  const bool riffWhole = kChunkHeaderBytes + riff == length;

  bool haveFormat = false;
  PcmWaveFormat format{};
  std::int64_t dataOffset = -1;
  std::int64_t dataBytes = 0;
  std::int64_t at = kFirstChunk;
  for (int n = 0; n < kMostChunks && at + kChunkHeaderBytes <= length && (!haveFormat || dataOffset < 0); ++n) {
    std::uint8_t chunk[kChunkHeaderBytes];
    if (!ReadAt(f, at, chunk, sizeof chunk)) break;
    const std::uint32_t size = RiffLe32(chunk + 4);
    const std::int64_t body = at + kChunkHeaderBytes;
    const std::int64_t left = length - body;
    if (std::memcmp(chunk, "data", 4) == 0 && dataOffset < 0) {
      // Unset, or cut short: the samples run to the end of the file, and nothing follows them. A size
      // of 0 is an empty chunk only where the RIFF size counts the file as it is.
      const bool toEnd = size == kAllOnes || (size == 0 && !riffWhole) || size > left;
      dataOffset = body;
      dataBytes = toEnd ? left : size;
      if (toEnd) break;
    } else if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      std::uint8_t record[sizeof(PcmWaveFormat)];
      if (size < sizeof record || size > left || !ReadAt(f, body, record, sizeof record)) return kWavUnusable;
      format = PcmWaveFormatFromBytes(record);
      haveFormat = true;
    } else if (size > left) {
      break;
    }
    // Each chunk is padded to an even length.
    at = body + size + (size & 1);
  }
  if (!haveFormat || dataOffset < 0 || dataBytes < std::max<std::int64_t>(1, format.nBlockAlign)) return kWavUnusable;
  // The record and the peak index count bytes in 32 bits; the tables of a clip read its RIFF size as
  // the samples and a plain header's 36 bytes.
  const std::int64_t riffBytes =
      std::max<std::int64_t>(riffUnset ? length - kChunkHeaderBytes : riff, dataBytes + kWavPlainHeaderCount);
  if (riffBytes > std::numeric_limits<std::int32_t>::max()) return kWavUnusable;
  if (layout != nullptr) {
    layout->format = format;
    layout->riffSize = static_cast<std::uint32_t>(riffBytes);
    layout->dataOffset = dataOffset;
    layout->dataBytes = dataBytes;
  }
  return static_cast<int>(riffBytes);
}

int ReadWavLayout(const char* path, WavLayout* layout) {
  const PlatformFile file = path != nullptr ? PlatformOpenFile(path, "rb") : PlatformFile{};
  return ReadWavLayout(file.get(), layout);
}

int ReadWavHeader(const char* path, PcmWaveFormat* format) {
  WavLayout layout;
  const int result = ReadWavLayout(path, &layout);
  if (result > 10 && format != nullptr) *format = layout.format;
  return result;
}
