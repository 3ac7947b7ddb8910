// A clip's sound file as the music page's preview plays it: the same bytes as a WAV clip, read in
// pieces from behind its header, and as an MP3 clip, read in the preview's steps and fed to the
// player's stream decoder (no wave output is opened, so nothing is queued). Each run seeks once to
// a place taken from the input, as the position slider does.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/Mp3FileInfo.h"
#include "audio/Mp3StreamPlayer.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipSoundFile.h"
#include "clips/WavClipPcm.h"
#include "clips/WavHeader.h"
#include "platform/user/MessageBox.h"

namespace {

// Enough pieces for the seeds to play through; a piece is at most 8 KB.
constexpr int kMostPieces = 256;

std::string WriteInput(const std::uint8_t* data, size_t size) {
  const std::string path = "/tmp/orv_sound_fuzz_" + std::to_string(getpid()) + ".clip";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

// A place in the first bytes of the clip, from two bytes of the input.
std::int64_t SeekFrom(const std::uint8_t* data, size_t size) {
  if (size < 8) return 0;
  return (data[size / 2] << 8 | data[size / 3]) % static_cast<std::int64_t>(size);
}

void PlayWav(const std::string& path, const std::uint8_t* data, size_t size) {
  WavLayout wav;
  ClipRecord record{};
  if (ReadWavLayout(path.c_str(), &wav) <= 10 || !FillWavClipRecord(record, path.c_str(), wav.format, wav.riffSize))
    return;
  ClipSoundFile file;
  const std::int64_t dataBytes = wav.dataBytes;
  if (!file.OpenWav(path.c_str(), record.mode, wav.dataOffset, dataBytes)) return;
  const std::int64_t seekAt = SeekFrom(data, size);
  for (int i = 0; i < kMostPieces; ++i) {
    if (i == 2) file.Seek(seekAt);
    const int got = file.Read(ClipSoundFile::kMaxPiece);
    if (file.PieceBytes() != (record.mode == 8 ? 2 * got : got) || file.Position() > std::max(dataBytes, seekAt))
      __builtin_trap();
    Mp3StreamPlayer::ScaleVolume(reinterpret_cast<std::int16_t*>(file.Piece()), file.PieceBytes(), record.channels,
                                 0.5);
    if (got < ClipSoundFile::kMaxPiece) break;
  }
}

void PlayMp3(const std::string& path, const std::uint8_t* data, size_t size) {
  int firstFrame = 0;
  int vbrKind = 0;
  const int decoderKind = Mp3ProbeVersion(path.c_str(), &firstFrame, &vbrKind);
  if (decoderKind < 0) return;
  ClipSoundFile file;
  if (!file.OpenMp3(path.c_str())) return;
  Mp3StreamPlayer player;
  player.m_bPlaying = 1;
  player.BeginRun(decoderKind);
  player.m_dVolume = 0.5;
  const int step = size > 0 && (data[0] & 1) ? 768 : 384;
  const std::int64_t seekAt = SeekFrom(data, size);
  for (int i = 0; i < kMostPieces; ++i) {
    if (i == 3) {
      file.Seek(seekAt);
      player.m_splitter.m_nCarryLen = 0;
    }
    const int got = file.Read(step);
    if (got > 0) player.FeedMp3Stream(file.Piece(), got, decoderKind, vbrKind);
    if (got < step) break;
  }
  player.EndRun(decoderKind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const bool quiet = [] {
    PlatformSetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    return true;
  }();
  (void)quiet;
  const std::string path = WriteInput(data, size);
  PlayWav(path, data, size);
  PlayMp3(path, data, size);
  std::remove(path.c_str());
  return 0;
}
