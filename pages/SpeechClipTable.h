// The speech page's clips: its own records of "ttsmp3taginfo.dat", kept apart from the table the
// other pages share so that no page ever saves another page's records into its list file.
#pragma once

#include <string>
#include <vector>

#include "clips/ClipRecord.h"

class SpeechClipTable {
 public:
  // Records the page loads at most; the rest of a longer file is left out.
  static constexpr int kCapacity = 1000;

  // Replaces the records by those of the list file (none when it is missing). Paths are program text.
  int Load(const std::string& path);
  // Writes the whole list; false, with the old file kept, when it cannot be written.
  bool Save(const std::string& path) const;

  int Count() const { return static_cast<int>(records_.size()); }
  const TextClipRecord& At(int index) const { return records_[static_cast<size_t>(index)]; }
  // The first record whose source path is `path` (compared up to 512 bytes), -1 when none.
  int FindBySource(const char* path) const;
  // False when the table is full.
  bool Add(const TextClipRecord& record);
  // Later records move one place down.
  void Remove(int index);

 private:
  std::vector<TextClipRecord> records_;
};
