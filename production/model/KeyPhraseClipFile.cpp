/*
 * Opens a key-word clip file and reads its head, block tables and, in the scrambled form, the key.
 * The file is kept open so ReadData can fetch block data by data offset and unscramble it.
 * Open(path) measures the file and hands it to Open(file, size), which owns it from then on. Close
 * or the destructor releases it.
 */
#include "production/model/KeyPhraseClipFile.h"

#include <algorithm>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "production/model/DataScramble.h"

namespace {

constexpr std::int32_t kScrambledFlag = 1;

bool ReadInt(FILE* file, std::int32_t* value) { return std::fread(value, sizeof *value, 1, file) == 1; }

}  // namespace

void KeyPhraseClipFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

KeyPhraseClipFile::Status KeyPhraseClipFile::Open(const char* path) {
  Close();
  FILE* file = PlatformFopen(path, "rb");
  if (file == nullptr) return Status::kMissing;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // The head is read from the start after the size is measured at the end.
  std::rewind(file);
  if (size < 0) {
    std::fclose(file);
    return Status::kMissing;
  }
  return Open(file, size);
}

KeyPhraseClipFile::Status KeyPhraseClipFile::Open(FILE* file, long size) {
  Close();
  file_ = file;
  size_ = size;
  scrambled_ = false;
  tables_.Clear();
  std::int32_t n = 0;
  if (!ReadInt(file_, &n)) return Status::kNoAudio;
  long head = 4;
  if (n == kScrambledFlag) {
    scrambled_ = true;
    head = 8;
    if (!ReadInt(file_, &n)) return Status::kNoAudio;
  }
  if (n <= 0) return Status::kNoAudio;
  const long keyBytes = scrambled_ ? 4 : 0;
  // Tables take 12 bytes per block, so the count is checked by division before any table is read;
  // an unscrambled 1000-byte file allows at most (1000 - 4) / 12 = 83 blocks.
  if (n > (size_ - head - keyBytes) / 12) {
    ORV_TRACE_WARN("clip", "clip refused: %d blocks do not fit its %ld bytes", n, size_);
    return Status::kDamaged;
  }
  if (!tables_.Read(file_, n)) return Status::kDamaged;
  if (scrambled_ && std::fread(key_, 1, 4, file_) != 4) {
    tables_.Clear();
    return Status::kDamaged;
  }
  // Data begins after head, tables and key: scrambled with 10 blocks, 8 + 120 + 4 = 132.
  dataOffset_ = head + 12L * n + keyBytes;
  return Status::kOk;
}

KeyPhraseClipFile::Status KeyPhraseClipFile::ReadTables(const char* path, BlockTables* tables) {
  KeyPhraseClipFile clip;
  const Status status = clip.Open(path);
  // On failure the caller's tables stay as they were.
  if (status == Status::kOk) *tables = clip.TakeTables();
  return status;
}

int KeyPhraseClipFile::ReadData(std::int32_t sourceOffset, int length, std::uint8_t* out) {
  if (file_ == nullptr || sourceOffset < 0 || length <= 0) return 0;
  const long at = dataOffset_ + sourceOffset;
  if (at >= size_ || std::fseek(file_, at, SEEK_SET) != 0) return 0;
  // Clamped to the file's end, so a block running past it comes back short.
  const long want = std::min<long>(length, size_ - at);
  const auto got = static_cast<int>(std::fread(out, 1, static_cast<std::size_t>(want), file_));
  // The key phase follows sourceOffset because the scramble is counted from the first data byte.
  if (scrambled_) XorWithKey(out, static_cast<std::size_t>(got), key_, sourceOffset);
  return got;
}
