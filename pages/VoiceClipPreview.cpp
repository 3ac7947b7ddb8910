/*
 * Plays a PreviewTrack through the port's output. Run checks the track and opens 16-bit playback,
 * then PlayPieces copies the PCM out in pieces, applies any pending seek, moves the cursor and
 * slider through FollowPosition, passes each piece through the voice adjustment and the volume,
 * and queues it, before putting the port's controls back. The page's thread writes cursorBlock,
 * lastBlock, seekRequest and dragging while this loop reads them.
 */
#include "pages/VoiceClipPreview.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "program/LibraryBinding.h"

namespace {

constexpr int kTextEveryBlocks = 19;

// Brevix adjusts the piece in place while its window is shown; it reports nothing back.
void AdjustVoice(std::uint8_t* piece, int bytes) {
  if (g_bVoiceAdjustShown != 1 || g_Brevix.change == nullptr) return;
  g_Brevix.change(reinterpret_cast<short*>(piece), bytes, 1);
}

}  // namespace

int VoiceClipPreview::Run(const PreviewTrack& t) {
  // A track whose byte count is zero or larger than its PCM buffer is refused before any device
  // opens.
  if (t.pcmBytes <= 0 || static_cast<std::size_t>(t.pcmBytes) > t.pcm.size()) return -1;
  if (t.seconds < 1 || t.rate < 1 || t.channels < 1 || t.count < 1) return -1;
  if (player_.OpenPlayback(Pcm16Format(t.rate, t.channels)) == 0) {
    PlayPieces(t);
    port_.EnableRunButtons(false);
  }
  ShowText("人声播放完成，请选择其他功能");
  port_.SetSliderPos(0);
  return 0;
}

void VoiceClipPreview::PlayPieces(const PreviewTrack& t) {
  std::vector<std::uint8_t> piece(kPiece);
  cursorBlock = 0;
  lastBlock = t.count - 1;
  std::int64_t position = 0;
  dragging = 0;
  seekRequest = 0;
  port_.SetSliderRange(t.pcmBytes);
  port_.SetSliderPos(0);
  port_.EnableRunButtons(true);
  port_.SetBusy(true);
  lastTextBlock_ = -1;
  while (IsPlaying()) {
    // exchange(0) takes a pending seek exactly once; a seek past the end is clamped to pcmBytes.
    if (const std::uint32_t seek = seekRequest.exchange(0)) position = std::min<std::int64_t>(seek, t.pcmBytes);
    const auto bytes = static_cast<int>(std::min<std::int64_t>(kPiece, t.pcmBytes - position));
    std::memcpy(piece.data(), t.pcm.data() + position, static_cast<std::size_t>(bytes));
    position += bytes;
    FollowPosition(t, position);
    AdjustVoice(piece.data(), bytes);
    Mp3StreamPlayer::ScaleVolume(reinterpret_cast<std::int16_t*>(piece.data()), bytes, t.channels, volume_);
    player_.QueuePcm(piece.data(), bytes);
    if (bytes < kPiece || position >= t.pcmBytes) break;
  }
  port_.SetBusy(false);
  port_.ShowPlaying(false);
  dragging = 0;
  seekRequest = 0;
  // The cursor is reset both before and after closing playback.
  port_.MoveCursor(0);
  player_.ClosePlayback();
  player_.m_bPlaying = 0;
  port_.MoveCursor(0);
  port_.SetSliderPos(0);
}

void VoiceClipPreview::FollowPosition(const PreviewTrack& t, std::int64_t position) {
  const int end = std::min(lastBlock.load(), t.count);
  // Moves the cursor to the first block whose offset is past the position. For example, with
  // offsets 0, 4608 and 9216 and position 8192, the cursor goes to block 2.
  for (int b = std::max(0, cursorBlock.load()); b < end; ++b) {
    if (t.pcmOffsets[b] <= position) continue;
    port_.MoveCursor(b);
    cursorBlock = b;
    if (b >= lastTextBlock_ + kTextEveryBlocks && !dragging) {
      const double at = t.pcmOffsets[b] / static_cast<double>(t.rate * t.channels * 2);
      ShowText("正在播放广告人声文件%s  %.2f秒/%d秒", t.shownPath.c_str(), at, t.seconds);
      lastTextBlock_ = b;
    }
    break;
  }
  if (dragging) return;
  // The slider counts bytes from the selection start's offset, clamped to 0 through pcmBytes.
  const std::int64_t base = t.pcmOffsets[std::clamp(t.selStart, 0, t.count - 1)];
  port_.SetSliderPos(static_cast<int>(std::clamp<std::int64_t>(position - base, 0, t.pcmBytes)));
}
