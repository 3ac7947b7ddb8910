/*
 * Drives playback or generation through the segments in order, using one SegmentBlockReader per
 * segment to supply its blocks. Every block read moves the cursor and goes to the sink. The run
 * and pause flags shared through CompositionEvents are checked before each block. running_ counts
 * blocks over the whole walk and indexes the joined track's PCM offsets for the time shown.
 */
#include "production/model/CompositionWalk.h"

#include <algorithm>

#include "platform/base/Threads.h"
#include "production/model/SegmentBlockReader.h"
#include "production/model/StatusText.h"

CompositionWalk::CompositionWalk(CompositionEvents& events, const CompositionTrack& track,
                                 std::vector<std::int32_t> pcmOffsets, WalkKind kind)
    : events_(events), track_(track), pcmOffsets_(std::move(pcmOffsets)), kind_(kind) {}

bool CompositionWalk::WaitWhilePaused() {
  while (events_.pause && events_.run) Sleep(10);
  return events_.run;
}

void CompositionWalk::Passed() {
  events_.Cursor(running_);
  // With lastShown_ starting at -1, the first time is shown at block 18, then at 37, 56 and so on.
  if (running_ - lastShown_ >= kProgressEvery && !pcmOffsets_.empty()) {
    // Clamped to the last offset so a count past the table still shows a time.
    const std::size_t at = std::min(static_cast<std::size_t>(running_), pcmOffsets_.size() - 1);
    // Bytes per second of 16-bit PCM: 44100 Hz stereo gives 176400, so offset 352800 shows 2.00 s.
    const double second = static_cast<double>(track_.rate) * track_.channels * 2;
    const double reached = second > 0 ? pcmOffsets_[at] / second : 0.0;
    events_.Status(kind_ == WalkKind::kPlayback ? FormatStatus("正在播放广告声音文件 %.2f秒/%d秒", reached, track_.seconds)
                                                : FormatStatus("正在生成广告声音文件 %.2f秒/%d秒", reached, track_.seconds));
    lastShown_ = running_;
  }
  ++running_;
}

void CompositionWalk::ClipStarts() {
  const char* text = track_.text.c_str();
  events_.Status(kind_ == WalkKind::kPlayback ? FormatStatus("开始播放[%s]", text) : FormatStatus("开始生成[%s]", text));
}

bool CompositionWalk::Walk(const std::vector<CompositionSegment>& segments, const BlockSink& sink) {
  std::uint8_t block[SegmentBlockReader::kMaxBlockBytes];
  SegmentBlockReader reader;
  for (const CompositionSegment& segment : segments) {
    if (!events_.run) return false;
    // Segments with no audio or an unopenable clip are skipped without a status.
    if (!reader.Begin(segment, track_.audio.get())) continue;
    if (segment.IsClip()) ClipStarts();
    for (int b = reader.First(); b < reader.End(); ++b) {
      if (!WaitWhilePaused()) return false;
      const SegmentBlockReader::Block got = reader.Read(b, block);
      if (got.bytes > 0) {
        Passed();
        sink(block, got.bytes, segment);
      }
      // A short read ends this segment, and the walk goes on to the next one.
      if (got.last) break;
    }
  }
  // A stop after the last block still returns false.
  return events_.run;
}
