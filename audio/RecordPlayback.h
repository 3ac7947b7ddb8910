// Plays a recording held in memory: the bytes go to the decoder kit in small steps and the
// decoded PCM through the owner's block player, to the end of the recording.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/Mp3StreamPlayer.h"

class RecordPlayback {
 public:
  // Runs on the caller's thread until every block has played; false when the output did not open.
  bool Play(const std::vector<std::uint8_t>& mp3, int sampleRate, int channels);

  bool Playing() const { return playing_.load(); }
  // Bytes of the recording handed to the decoder so far; read by the user-interface thread.
  std::int64_t Position() const { return position_.load(); }
  // The bytes handed to the decoder in one step.
  static int ReadStep(int sampleRate) { return sampleRate > 31999 ? 768 : 384; }

 private:
  Mp3StreamPlayer player_{36};
  std::atomic<bool> playing_{false};
  std::atomic<std::int64_t> position_{0};
};
