/*
 * Writes and reads the masked PCM cache. Create opens it afresh, Append masks and writes blocks as
 * the scan makes them, and Close reports whether every write and the close succeeded; Load and
 * Size read a finished cache.
 */
#include "clips/PcmCacheFile.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

void MaskPcmCache(std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) bytes[i] ^= kPcmCacheMask;
}

bool PcmCacheFile::Create(const char* path) {
  // A file already open is closed first, and an earlier failure no longer counts.
  Close();
  failed_ = false;
  file_ = PlatformFopen(path, "wb");
  if (file_ == nullptr) ORV_TRACE_WARN("clips", "PCM cache %s cannot be created", path);
  return file_ != nullptr;
}

bool PcmCacheFile::Append(const std::uint8_t* pcm, std::size_t bytes) {
  if (file_ == nullptr || failed_) return false;
  // Masks a copy, so the caller's PCM stays as it was; 40000 bytes go out as 16384, 16384 and
  // 7232.
  std::uint8_t chunk[16384];
  while (bytes > 0) {
    const std::size_t n = std::min(bytes, sizeof chunk);
    std::copy(pcm, pcm + n, chunk);
    MaskPcmCache(chunk, n);
    if (std::fwrite(chunk, 1, n, file_) != n) {
      ORV_TRACE_WARN("clips", "PCM cache write failed");
      failed_ = true;
      return false;
    }
    pcm += n;
    bytes -= n;
  }
  return true;
}

bool PcmCacheFile::Close() {
  // Closing a second time gives the same answer as the first close.
  if (file_ == nullptr) return !failed_;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && !failed_;
}

bool PcmCacheFile::Load(const char* path, std::size_t bytes, std::vector<std::uint8_t>* pcm) {
  if (pcm == nullptr) return false;
  pcm->clear();
  FILE* f = PlatformFopen(path, "rb");
  if (f == nullptr) return false;
  const std::int64_t size = Size(path);
  pcm->resize(std::min<std::size_t>(bytes, size > 0 ? static_cast<std::size_t>(size) : 0));
  // Shrinks to what was actually read, so a short read leaves only real bytes to unmask.
  pcm->resize(std::fread(pcm->data(), 1, pcm->size(), f));
  std::fclose(f);
  MaskPcmCache(pcm->data(), pcm->size());
  return true;
}

std::int64_t PcmCacheFile::Size(const char* path) {
  struct stat st {};
  if (path == nullptr || ::stat(PathToNative(path).c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}
