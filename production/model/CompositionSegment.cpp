/*
 * Holds the per-segment bookkeeping used on the editing page. Text and source path are copied into
 * their fixed arrays within the arrays' sizes. A key-word record supplies a clip's facts, and
 * taken tables set the block count, so HasAudio follows the tables. NormaliseUsedRange keeps the
 * used block range inside the clip before a reader walks it.
 */
#include "production/model/CompositionSegment.h"

#include <cstring>

#include "online/KeyDataFiles.h"

void CompositionSegment::ReleaseAudio() {
  // A count of 0 makes HasAudio false, so the segment reads as a missing clip.
  blockCount = 0;
  blocks.Clear();
}

void CompositionSegment::SetText(const char* from) { CopyText(text, sizeof text, from, sizeof text); }

void CompositionSegment::SetSourcePath(const char* from) {
  CopyText(sourcePath, sizeof sourcePath, from, sizeof sourcePath);
}

void CompositionSegment::FillFromRecord(const KeyPhraseRecord& record, const char* clipPath) {
  SetText(record.text);
  sampleRate = record.sample;
  channels = record.ch;
  seconds = record.mp3time;
  vbrKind = record.mp3vbr;
  channelMode = record.mp3mode;
  std::memcpy(keyCopy, record.mp3cmp, sizeof keyCopy);
  SetSourcePath(clipPath);
}

void CompositionSegment::TakeAudio(BlockTables&& tables) {
  blocks = std::move(tables);
  blockCount = blocks.Count();
}

void CompositionSegment::NormaliseUsedRange() {
  const std::int32_t n = blockCount;
  if (n <= 0) return;
  if (firstBlock < 0 || firstBlock >= n) firstBlock = 0;
  // An end at or past the count resets both ends to the whole clip: with 10 blocks and end 10, end
  // becomes 9 and first 0.
  if (endBlock < firstBlock || endBlock >= n) {
    endBlock = n - 1;
    firstBlock = 0;
  }
}
