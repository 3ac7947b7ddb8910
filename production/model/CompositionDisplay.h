// What the editing page shows of the composition: the joined waveform track with one labelled
// stretch per segment, the coloured advertisement text with the byte range of each segment, and
// the whole text for the status line. Rebuilt from the segment list after every change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "production/model/BlockTables.h"
#include "production/model/SegmentList.h"

// A stretch of the track under one segment, in blocks of the full segment counts.
struct TrackTextRange {
  std::int32_t startBlock = 0;
  std::int32_t endBlock = 0;
  std::string text;  // at most 255 bytes
};

// One segment's text in the editor, with its character format.
struct TextRun {
  std::string text;
  COLORREF colour = 0;
  int heightTwips = 0;
};

// Byte positions of one segment's text in the editor's text.
struct TextRangeOfSegment {
  std::int32_t firstChar = 0;
  std::int32_t endChar = 0;
  std::int32_t kind = 0;
  std::string text;  // at most 255 bytes
};

struct CompositionDisplay {
  BlockTables track;           // the joined blocks; PCM offsets continuous over the composition
  int count = 0;               // blocks joined
  int pcmBytes = 0;            // the PCM span of the fixed parts
  std::vector<TrackTextRange> textRanges;
  std::vector<TextRun> runs;
  std::vector<TextRangeOfSegment> ranges;
  std::string statusText;      // every segment's text, joined

  static CompositionDisplay Build(const SegmentList& list);
  // The character format of a segment at list position index.
  static TextRun FormatOf(const CompositionSegment& segment, int index);
};
