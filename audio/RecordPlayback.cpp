#include "audio/RecordPlayback.h"

#include <algorithm>

namespace {
constexpr int kKitDecoder = 1;
}  // namespace

bool RecordPlayback::Play(const std::vector<std::uint8_t>& mp3, int sampleRate, int channels) {
  position_ = 0;
  if (player_.OpenPlayback(Mp3StreamPlayer::Pcm16Format(sampleRate, channels)) != 0) return false;
  player_.m_bPlaying = 1;
  player_.BeginRun(kKitDecoder);
  playing_ = true;
  const std::int64_t length = static_cast<std::int64_t>(mp3.size());
  const int step = ReadStep(sampleRate);
  std::int64_t at = 0;
  while (at < length) {
    const int piece = static_cast<int>(std::min<std::int64_t>(step, length - at));
    player_.FeedKitOnly(mp3.data() + at, piece, 0, 0, 0);
    at += piece;
    position_ = at;
  }
  // Still running: the last part-filled block plays and the queue plays out.
  player_.ClosePlayback();
  player_.EndRun(kKitDecoder);
  playing_ = false;
  return true;
}
