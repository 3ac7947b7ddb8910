/*
 * Drives one run over the mix for a playback or encoding thread. Begin resets the shared flags and
 * the page's controls and takes the busy state. ReadAll copies the mix's PCM block by block into
 * one reused buffer and passes each block to the caller's sink. Release drops the busy state and
 * clears the page's transient flags, and Close reports the end. Between blocks the loop obeys
 * pause, seek and stop from the flags the page writes, moves the view's cursor and shows progress.
 * MixPlaybackThread calls these in the order Begin, ReadAll, Release, Close.
 */
#include "pages/MixRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/PrivateNotify.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"

namespace {

// How long a paused loop sleeps before it checks the flags again.
constexpr DWORD kPausePollMs = 10;

// The first block below the last one whose end lies past position, searching from `from`; -1
// when none does.
int BlockEndingAfter(const TrackSnapshot& t, const SharedBuffer<std::int32_t>& table, int from, int position) {
  // The search stops before the last block, so the last block is never returned: with a count of 5
  // only blocks 0 to 3 are tried, and a position past the end of block 3 gives -1.
  for (int b = std::max(from, 0); b < t.count - 1; ++b) {
    if (t.BlockEnd(table, b) > position) return b;
  }
  return -1;
}

}  // namespace

// A blockBytes below 2 still gives a 2-byte buffer.
MixRun::MixRun(MixRunPort& port, const TrackSnapshot& track, int blockBytes, std::string outputPath)
    : port_(port),
      flags_(port.Flags()),
      track_(track),
      outputPath_(std::move(outputPath)),
      block_(static_cast<std::size_t>(std::max(blockBytes, 2))) {
  // The selection start is used only when it is a valid index into the block table; otherwise the
  // position slider counts from the mix's first byte.
  const bool selectionInside = track_.selStart >= 0 && track_.selStart < track_.count;
  origin_ = selectionInside ? track_.srcOffsets[track_.selStart] : 0;
}

// Must run before ReadAll, because ReadAll loops only while running is 1. The cursor and status
// memories are reset to -1 so that the first block is announced.
void MixRun::Begin() {
  flags_.currentBlock = 0;
  flags_.lastBlock = track_.count - 1;
  position_ = 0;
  lastCursorBlock_ = -1;
  lastStatusBlock_ = -1;
  flags_.dragging = 0;
  flags_.seekRequest = 0;
  flags_.running = 1;
  flags_.paused = 0;
  port_.SetPositionRange(track_.pcmBytes);
  port_.EnableRunControls(false, !outputPath_.empty());
  port_.NotifyMain(PN_MIX_RUN, MIX_RUN_STARTED);
  // The busy job stays held in busy_ until Release resets it or the run is destroyed.
  busy_.emplace(g_bBusy);
}

bool MixRun::ReadAll(const std::function<bool(std::uint8_t*, int)>& consume) {
  const int blockBytes = static_cast<int>(block_.size());
  // When the page clears running, the loop leaves and ReadAll returns false.
  while (flags_.running == 1) {
    if (flags_.paused) {
      Sleep(kPausePollMs);
      continue;
    }
    // The exchange takes the request and clears it in one step, so a request the page writes later
    // waits for the next block. A value of 0 means no request, and an offset past the mix is
    // cleared and dropped.
    if (const int seek = flags_.seekRequest.exchange(0); seek > 0 && seek <= track_.pcmBytes) {
      position_ = seek;
      // The search for the cursor starts again where the new position lies.
      flags_.currentBlock = std::max(BlockEndingAfter(track_, track_.srcOffsets, 0, position_), 0);
    }
    // n is the rest of the mix, capped at one block: 20000 bytes read in blocks of 8192 give 8192,
    // 8192 and then 3616.
    const int n = std::min(blockBytes, track_.pcmBytes - position_);
    std::memcpy(block_.data(), track_.pcm.data() + position_, static_cast<std::size_t>(n));
    // The last block of an encoding is handed on whole: what lies past the mix is silence.
    std::memset(block_.data() + n, 0, static_cast<std::size_t>(blockBytes - n));
    position_ += n;
    FollowCursor();
    // The slider is left alone while the user drags it, so the run does not fight the drag.
    if (!flags_.dragging) port_.SetPosition(position_ - origin_);
    // The effects change the block in place, with n passed on, before the sink sees it.
    if (g_bOutputEffectsOn == 1 && g_Telqua.change) g_Telqua.change(reinterpret_cast<short*>(block_.data()), n);
    if (!consume(block_.data(), n)) return false;
    // A short block ends the mix, and so does reaching its end exactly; the second test covers a
    // mix whose length is a whole number of blocks.
    if (n < blockBytes || position_ >= track_.pcmBytes) return true;
  }
  return false;
}

void MixRun::FollowCursor() {
  // Playback follows the PCM table, encoding the source table; the mix builder fills both alike.
  const SharedBuffer<std::int32_t>& table = outputPath_.empty() ? track_.pcmOffsets : track_.srcOffsets;
  const int from = flags_.currentBlock;
  const int b = BlockEndingAfter(track_, table, from, position_);
  // -1 means no block from the current one up to the second-to-last ends after the position, so
  // the cursor stays where it is.
  if (b < 0) return;
  flags_.currentBlock = b;
  if (b != lastCursorBlock_) port_.MoveCursor(b);
  lastCursorBlock_ = b;
  // The first status appears once b reaches 18, since 18 - (-1) is 19; after that, one appears
  // every 19 blocks, and none while the slider is dragged.
  if (b - lastStatusBlock_ >= kStatusEvery && !flags_.dragging) ShowProgress(b);
}

void MixRun::ShowProgress(int block) {
  lastStatusBlock_ = block;
  // Time is always taken from the PCM table, even when the cursor follows the source table.
  const double seconds = track_.BlockEnd(track_.pcmOffsets, block) / static_cast<double>(track_.BytesPerSecond());
  char text[kPathBufferSize + 96];
  if (outputPath_.empty()) {
    std::snprintf(text, sizeof text, "正在播放合成音频 %.2f秒/%d秒", seconds, track_.seconds);
  } else {
    std::snprintf(text, sizeof text, "正在编码合成音频 %.2f秒/%d秒 合成文件%s", seconds, track_.seconds,
                  outputPath_.c_str());
  }
  port_.ShowProgress(text);
}

// Clearing pause, seek and drag here keeps stale requests from reaching the next run.
void MixRun::Release() {
  busy_.reset();
  port_.ShowPlayCaption(false);
  flags_.paused = 0;
  flags_.seekRequest = 0;
  flags_.dragging = 0;
}

// Tells the main window the mix run ended before the run flag drops and the controls come back.
void MixRun::Close(const char* endText) {
  port_.NotifyMain(PN_MIX_RUN, MIX_RUN_ENDED);
  flags_.running = 0;
  port_.EnableRunControls(true, !outputPath_.empty());
  port_.ShowStatus(endText);
  port_.SetPosition(0);
  port_.NotifyMain(PN_RUN_ENDED, RUN_ENDED_DETAIL);
}
