/*
 * Plays a TrackSnapshot across two threads that share only atomics: running_ marks a run, paused_
 * holds it, and the player's m_bPlaying keeps the piece loop alive. BeginRun claims the run on the
 * page's thread, Run and PlayPieces execute on the worker thread, and Stop ends the loop by
 * clearing m_bPlaying. Run clears running_ last, so IsRunning stays true until every report has
 * been sent. StopAndWait repeats Stop while serving the worker's SendMessage reports until the run
 * ends.
 */
#include "pages/AdPlayback.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace {

// A status text is sent only when the cursor lands more than 18 blocks past the block of the last
// text. Because that starts at -1, the first text comes at block 18 or later.
constexpr int kBlocksBetweenTexts = 18;
constexpr auto kPausePoll = std::chrono::milliseconds(10);

// A snapshot with no blocks is treated as unplayable even if it holds PCM.
bool Playable(const TrackSnapshot& t) { return t.Playable() && t.count > 0; }

}  // namespace

bool AdPlayback::BeginRun() {
  bool idle = false;
  // Only one caller can switch running_ from false to true, so a second Play during a run gets
  // false.
  if (!running_.compare_exchange_strong(idle, true)) return false;
  // A pause or stop given before the device opened holds for the run.
  paused_ = 0;
  // The flag is armed before the thread starts, so a Stop pressed in between makes the loop exit
  // at once.
  player_.m_bPlaying = 1;
  return true;
}

int AdPlayback::Run(const TrackSnapshot& t) {
  int result = -1;
  if (Playable(t)) {
    result = player_.OpenPlayback(Mp3StreamPlayer::Pcm16Format(t.rate, t.channels));
    if (result == 0) PlayPieces(t);
    port_.ShowPlaying(false);
    port_.ShowStatus("制作的广告播放完成，请选择其他功能");
  } else {
    port_.ShowPlaying(false);
  }
  // The flags are cleared on every path, and running_ is cleared after them.
  paused_ = 0;
  player_.m_bPlaying = 0;
  running_ = false;
  return result;
}

void AdPlayback::PlayPieces(const TrackSnapshot& t) {
  std::vector<std::uint8_t> piece(kPiece);
  cursorBlock_ = 0;
  // FollowPosition searches only below lastBlock_, so the cursor never moves to the final block.
  lastBlock_ = t.count - 1;
  lastTextBlock_ = -1;
  std::int64_t position = 0;
  port_.SetBusy(true);
  while (player_.m_bPlaying) {
    if (paused_) {
      std::this_thread::sleep_for(kPausePoll);
      continue;
    }
    // With pcmBytes 20000 the pieces are 8192, 8192 and 3616 bytes, and the short piece ends the
    // loop. With exactly 16384 bytes, the second piece ends it because position reaches pcmBytes.
    const auto bytes = static_cast<int>(std::min<std::int64_t>(kPiece, t.pcmBytes - position));
    std::memcpy(piece.data(), t.pcm.data() + position, static_cast<std::size_t>(bytes));
    position += bytes;
    FollowPosition(t, position);
    // gain_ is read once per piece, so a new factor applies from the next piece on.
    Mp3StreamPlayer::ScaleVolume(reinterpret_cast<std::int16_t*>(piece.data()), bytes, t.channels, gain_);
    player_.QueuePcm(piece.data(), bytes);
    if (bytes < kPiece || position >= t.pcmBytes) break;
  }
  port_.SetBusy(false);
  paused_ = 0;
  cursorBlock_ = 0;
  lastBlock_ = 0;
  port_.MoveCursor(0);
  player_.ClosePlayback();
  player_.m_bPlaying = 0;
  port_.MoveCursor(0);
}

// Moves the cursor to the first block at or after cursorBlock_ whose PCM offset is past the bytes
// consumed. The time is offset divided by rate×channels×2: at 44100 Hz stereo, an offset of 352800
// gives 2.00 seconds.
void AdPlayback::FollowPosition(const TrackSnapshot& t, std::int64_t position) {
  for (int b = std::max(0, cursorBlock_); b < lastBlock_; ++b) {
    if (t.pcmOffsets[b] <= position) continue;
    cursorBlock_ = b;
    port_.MoveCursor(b);
    if (b - lastTextBlock_ > kBlocksBetweenTexts) {
      char text[96];
      std::snprintf(text, sizeof text, "正在播放制作的广告  %.2f秒/%d秒",
                    t.pcmOffsets[b] / static_cast<double>(t.rate * t.channels * 2), t.seconds);
      port_.ShowStatus(text);
      lastTextBlock_ = b;
    }
    return;
  }
}

void AdPlayback::StopAndWait() {
  while (running_) {
    Stop();
    // The run reports with SendMessage and waits for this thread to take it.
    MSG msg;
    // PeekMessage delivers messages sent from other threads even with PM_NOREMOVE, so the worker's
    // blocked SendMessage can complete.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
