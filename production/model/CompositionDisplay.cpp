/*
 * Builds a segment list's display: one joined block table whose PCM offsets run on from segment to
 * segment, the PCM bytes of the fixed parts, and for each segment a block range, text range,
 * formatted run and status text.
 */
#include "production/model/CompositionDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "online/KeyDataFiles.h"

namespace {

// Labels are cut to 256 bytes; two spare block entries are reserved beyond the sum of all audio
// blocks.
constexpr std::size_t kLabelBytes = 256;
constexpr int kSpareBlocks = 2;

std::string Label(const char* text) {
  char field[kLabelBytes];
  CopyText(field, sizeof field, text, std::strlen(text));
  return field;
}

// Appends blocks [first, end) of a segment with PCM offsets counted from the first one plus base;
// returns the PCM span they add. Offsets come from files: the sums are wide, and tables that make
// no sense give offsets that make none either, but no overflow.
std::int64_t JoinBlocks(const CompositionSegment& s, int first, int end, int spanEnd, std::int64_t base,
                        BlockTables& track) {
  const BlockTables& b = s.blocks;
  // Offsets are rebased on the first block. With offsets 1000, 1500, 2100, first 0, end 3, spanEnd
  // 2 and base 5000, the track gets 5000, 5500, 6100 and the span returned is 1100.
  const std::int64_t origin = b.pcmOffsets[static_cast<std::size_t>(first)];
  for (int i = first; i < end; ++i) {
    const auto at = static_cast<std::size_t>(i);
    track.srcOffsets.push_back(b.srcOffsets[at]);
    track.pcmOffsets.push_back(static_cast<std::int32_t>(b.pcmOffsets[at] - origin + base));
    track.left.push_back(b.left[at]);
    track.right.push_back(b.right[at]);
  }
  return b.pcmOffsets[static_cast<std::size_t>(spanEnd)] - origin;
}

}  // namespace

// Fixed parts are black at 200 twips, key words green at 260, phrases cycle three colours by
// segment index at 240, other slot kinds 220.
TextRun CompositionDisplay::FormatOf(const CompositionSegment& segment, int index) {
  static const COLORREF kPhraseColours[3] = {RGB(195, 0, 0), RGB(175, 0, 175), RGB(0, 0, 175)};
  TextRun run;
  run.text = segment.text;
  if (segment.slotOrdinal < 0) {
    run.colour = RGB(0, 0, 0);
    run.heightTwips = 200;
  } else if (segment.kind == kKeyWord) {
    run.colour = RGB(0, 165, 0);
    run.heightTwips = 260;
  } else if (segment.kind == kPhrase) {
    run.colour = kPhraseColours[index % 3];
    run.heightTwips = 240;
  } else {
    run.colour = RGB(5, 5, 0);
    run.heightTwips = 220;
  }
  return run;
}

CompositionDisplay CompositionDisplay::Build(const SegmentList& list) {
  CompositionDisplay d;
  int total = 0;
  for (int i = 0; i < list.Count(); ++i) total += list[i].HasAudio() ? list[i].blockCount : 0;
  const auto room = static_cast<std::size_t>(total + kSpareBlocks);
  d.track.srcOffsets.reserve(room);
  d.track.pcmOffsets.reserve(room);
  d.track.left.reserve(room);
  d.track.right.reserve(room);

  std::int64_t base = 0;
  std::int64_t fixedBytes = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const CompositionSegment& s = list[i];
    const int n = s.blockCount;
    // A segment with no blocks, or with tables shorter than blockCount, stays out of the track but
    // still gets its text entries below.
    if (n < 1 || s.blocks.Count() < n) continue;
    const bool clip = s.slotOrdinal >= 0;
    // A clip whose used range is non-empty and ends before its last block adds only that range:
    // firstBlock 2, endBlock 5 of 10 joins blocks 2 to 4 with the span offset[5] − offset[2].
    const bool subRange = clip && s.firstBlock >= 0 && s.endBlock < n - 1 && s.endBlock - s.firstBlock > 0;
    if (subRange) {
      base += JoinBlocks(s, s.firstBlock, s.endBlock, s.endBlock, base, d.track);
      continue;
    }
    const std::int64_t span = JoinBlocks(s, 0, n, n - 1, base, d.track);
    base += span;
    // Only fixed parts count towards pcmBytes, which is then clamped to [0, INT32_MAX].
    if (!clip) fixedBytes += span;
  }
  d.count = d.track.Count();
  d.pcmBytes = static_cast<int>(std::clamp<std::int64_t>(fixedBytes, 0, INT32_MAX));

  int block = 0;
  int position = 0;
  // Block and byte positions advance by each segment's blockCount and text length, whether or not
  // its blocks joined the track.
  for (int i = 0; i < list.Count(); ++i) {
    const CompositionSegment& s = list[i];
    const int bytes = static_cast<int>(std::strlen(s.text));
    d.textRanges.push_back({block, block + s.blockCount, Label(s.text)});
    d.ranges.push_back({position, position + bytes, s.kind, Label(s.text)});
    d.runs.push_back(FormatOf(s, i));
    d.statusText += s.text;
    block += s.blockCount;
    position += bytes;
  }
  return d;
}
