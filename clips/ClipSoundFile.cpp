/*
 * Reads a preview's sound file in pieces of at most kMaxPiece bytes. OpenWav or OpenMp3 sets the
 * mode, then Open resets the position and the piece. Seek and Read keep position_ relative to the
 * start of the data.
 */
#include "clips/ClipSoundFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>

#include "clips/WavClipPcm.h"

bool ClipSoundFile::Open(const char* path) {
  file_ = PlatformOpenFile(path, "rb");
  position_ = 0;
  pieceBytes_ = 0;
  return IsOpen();
}

bool ClipSoundFile::OpenWav(const char* path, int bits, std::int64_t dataOffset, std::int64_t dataBytes) {
  wav_ = true;
  // Only 8-bit WAV is widened.
  wide_ = bits == 8;
  dataOffset_ = dataOffset;
  dataBytes_ = dataBytes;
  return Open(path);
}

bool ClipSoundFile::OpenMp3(const char* path) {
  wav_ = false;
  wide_ = false;
  dataOffset_ = 0;
  dataBytes_ = 0;
  return Open(path);
}

void ClipSoundFile::Seek(std::int64_t position) {
  position_ = position;
  if (!IsOpen()) return;
  // Seeks to the data offset plus the position. The position is recorded even when no file is
  // open.
  fseeko(file_.get(), static_cast<off_t>(dataOffset_ + position), SEEK_SET);
}

int ClipSoundFile::Read(int bytes) {
  pieceBytes_ = 0;
  if (!IsOpen()) return 0;
  std::int64_t want = std::clamp(bytes, 0, kMaxPiece);
  // Whatever follows the samples in a WAV file is not sound.
  if (wav_) want = std::clamp<std::int64_t>(dataBytes_ - position_, 0, want);
  const auto got =
      want > 0 ? static_cast<int>(std::fread(piece_.data(), 1, static_cast<std::size_t>(want), file_.get())) : 0;
  position_ += got;
  pieceBytes_ = got;
  if (wide_) {
    // Each 8-bit sample becomes one int16, so the widened piece is twice the bytes read.
    widened_.resize(static_cast<std::size_t>(got) * 2);
    WidenPcm8(piece_.data(), static_cast<std::size_t>(got), reinterpret_cast<std::int16_t*>(widened_.data()));
    pieceBytes_ = got * 2;
  }
  return got;
}
