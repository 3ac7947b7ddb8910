// A clip's sound file as a preview reads it while it plays, piece by piece: a WAV clip's samples
// from where its chunks say and never past the samples they state, 8-bit samples widened to
// the 16 bits the wave output takes; an MP3 clip's bytes as they lie, for the decoder. Positions
// count from the first sample of a WAV clip and from the first byte of an MP3 clip.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Path.h"

class ClipSoundFile {
 public:
  static constexpr int kMaxPiece = 8192;

  // False when the file does not open. bits: 8 or 16; the samples are dataBytes from dataOffset.
  bool OpenWav(const char* path, int bits, std::int64_t dataOffset, std::int64_t dataBytes);
  bool OpenMp3(const char* path);
  bool IsOpen() const { return file_ != nullptr; }

  void Seek(std::int64_t position);
  // Reads the next piece of up to `bytes` (at most kMaxPiece) and returns the bytes taken from
  // the file, 0 at the end.
  int Read(int bytes);
  // The last piece as the output takes it, and its length (twice the bytes read for 8-bit WAV).
  std::uint8_t* Piece() { return wide_ ? widened_.data() : piece_.data(); }
  int PieceBytes() const { return pieceBytes_; }
  std::int64_t Position() const { return position_; }

 private:
  bool Open(const char* path);

  PlatformFile file_;
  bool wav_ = false;
  bool wide_ = false;
  std::int64_t dataOffset_ = 0;
  std::int64_t dataBytes_ = 0;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> piece_ = std::vector<std::uint8_t>(kMaxPiece);
  std::vector<std::uint8_t> widened_;
  int pieceBytes_ = 0;
};
