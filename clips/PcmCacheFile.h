// The PCM cache of an MP3 clip: its decoded audio (interleaved 16-bit little-endian PCM, blocks in
// index order, no header) with every byte XOR-ed with the cache mask.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

constexpr std::uint8_t kPcmCacheMask = 0x6B;

// XOR with the cache mask, in place; masking twice gives the bytes back.
void MaskPcmCache(std::uint8_t* bytes, std::size_t count);

class PcmCacheFile {
 public:
  PcmCacheFile() = default;
  ~PcmCacheFile() { Close(); }
  PcmCacheFile(const PcmCacheFile&) = delete;
  PcmCacheFile& operator=(const PcmCacheFile&) = delete;

  // Starts the cache empty: a file of the same name is truncated, never appended to.
  bool Create(const char* path);
  bool IsOpen() const { return file_ != nullptr; }
  // Masks and writes the PCM; false once a write failed.
  bool Append(const std::uint8_t* pcm, std::size_t bytes);
  // False when a write or the close failed.
  bool Close();

  // The first `bytes` bytes of the cache, unmasked (fewer when the file is shorter). False when the
  // file cannot be opened.
  static bool Load(const char* path, std::size_t bytes, std::vector<std::uint8_t>* pcm);
  // The file's size in bytes, or -1 when it does not exist.
  static std::int64_t Size(const char* path);

 private:
  FILE* file_ = nullptr;
  bool failed_ = false;
};
