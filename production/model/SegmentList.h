// The composition's segments in the order they are spoken: 256 entries and a count. Each segment
// owns its tables; moving a segment to another entry moves them, and a vacated entry holds none.
#pragma once

#include <string>
#include <vector>

#include "production/model/CompositionSegment.h"

class SegmentList {
 public:
  static constexpr int kCapacity = 256;
  // Choice boxes of the key-word view: slot ordinals run 0 .. kSlotBoxes - 1.
  static constexpr int kSlotBoxes = 128;

  SegmentList() : entries_(kCapacity) {}

  int Count() const { return count_; }
  bool Full() const { return count_ >= kCapacity; }
  // Entries 0 .. kCapacity - 1; those from Count() on are empty or an opened entry.
  CompositionSegment& operator[](int index) { return entries_[static_cast<std::size_t>(index)]; }
  const CompositionSegment& operator[](int index) const { return entries_[static_cast<std::size_t>(index)]; }

  // Appends at the count; false when the list is full.
  bool Append(CompositionSegment&& segment);
  // Makes room at p (0 <= p <= count < capacity): entries p .. count - 1 move one place up and
  // entry p is left empty; the count grows only with CountOpenedEntry.
  bool OpenEntry(int p);
  void CountOpenedEntry() { ++count_; }
  // Undoes OpenEntry(p) without counting: the entries above move back down.
  void CancelOpenedEntry(int p);
  // Deletes entry p: its tables are freed, the entries above move down, the slots are renumbered.
  void CloseEntry(int p);
  // Frees every segment's tables; the count stays.
  void ReleaseAllAudio();
  // Frees every segment and sets the count to 0.
  void Clear();
  // Slot ordinals 0, 1, ... for key words and phrases in list order; -2 for other clip kinds.
  void RenumberSlots();

  // Every segment's text in list order, without separator.
  std::string JoinedText() const;
  // Segments with a slot ordinal of 0 or more.
  int ClipSegments() const;

 private:
  void MoveEntry(int from, int to);

  std::vector<CompositionSegment> entries_;
  int count_ = 0;
};
