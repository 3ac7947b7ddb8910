/*
 * Keeps segments in a fixed vector of entries. Inserts and deletes shift entries one at a time
 * through MoveEntry, which moves the tables and then empties the source's audio, so only one entry
 * owns them. Deleting renumbers the key-word slots.
 */
#include "production/model/SegmentList.h"

bool SegmentList::Append(CompositionSegment&& segment) {
  if (Full()) return false;
  entries_[static_cast<std::size_t>(count_)] = std::move(segment);
  ++count_;
  return true;
}

void SegmentList::MoveEntry(int from, int to) {
  CompositionSegment& source = (*this)[from];
  (*this)[to] = std::move(source);
  // Leaves the vacated entry without blocks, as the list's rule requires.
  source.ReleaseAudio();
}

bool SegmentList::OpenEntry(int p) {
  if (p < 0 || p > count_ || Full()) return false;
  // Moves from the top down so that no entry is overwritten before it has moved.
  for (int i = count_ - 1; i >= p; --i) MoveEntry(i, i + 1);
  (*this)[p] = CompositionSegment{};
  return true;
}

void SegmentList::CancelOpenedEntry(int p) {
  if (p < 0 || p > count_ || p >= kCapacity) return;
  (*this)[p].ReleaseAudio();
  // Moves entries p + 1 .. count back down, then clears entry count, which held the topmost
  // shifted segment.
  for (int i = p; i < count_; ++i) MoveEntry(i + 1, i);
  if (count_ < kCapacity) (*this)[count_] = CompositionSegment{};
}

void SegmentList::CloseEntry(int p) {
  if (p < 0 || p >= count_) return;
  (*this)[p].ReleaseAudio();
  for (int i = p; i + 1 < count_; ++i) MoveEntry(i + 1, i);
  (*this)[count_ - 1].ReleaseAudio();
  --count_;
  RenumberSlots();
}

void SegmentList::ReleaseAllAudio() {
  for (int i = 0; i < count_; ++i) (*this)[i].ReleaseAudio();
}

void SegmentList::Clear() {
  for (int i = 0; i < kCapacity; ++i) (*this)[i] = CompositionSegment{};
  count_ = 0;
}

void SegmentList::RenumberSlots() {
  int next = 0;
  for (int i = 0; i < count_; ++i) {
    CompositionSegment& s = (*this)[i];
    // Kinds 1 or below, such as the fixed parts, keep their ordinal; kinds [-1, 2, 3, 5] get
    // ordinals unchanged, 0, 1 and -2.
    if (s.kind <= 1) continue;
    s.slotOrdinal = s.kind == kKeyWord || s.kind == kPhrase ? next++ : kOtherClipSlot;
  }
}

std::string SegmentList::JoinedText() const {
  std::string joined;
  for (int i = 0; i < count_; ++i) joined += (*this)[i].text;
  return joined;
}

int SegmentList::ClipSegments() const {
  int clips = 0;
  for (int i = 0; i < count_; ++i) clips += (*this)[i].slotOrdinal >= 0 ? 1 : 0;
  return clips;
}
