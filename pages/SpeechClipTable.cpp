/*
 * Holds the speech page's clip records in a vector capped at kCapacity. Load reads the list file
 * into a full-size buffer and trims it to the count read, and Save writes exactly Count() records
 * back. Lookup, Add and Remove work on positions that stay dense from 0.
 */
#include "pages/SpeechClipTable.h"

#include <cstring>

#include "clips/ClipListFile.h"
#include "pages/ClipListSave.h"

int SpeechClipTable::Load(const std::string& path) {
  // LoadClipList writes into a buffer of kCapacity records, which is then cut to the count it
  // returned. A negative count leaves the table empty.
  records_.assign(kCapacity, TextClipRecord{});
  const int count = LoadClipList(path.c_str(), records_.data(), kCapacity);
  records_.resize(static_cast<size_t>(count > 0 ? count : 0));
  records_.shrink_to_fit();
  return Count();
}

bool SpeechClipTable::Save(const std::string& path) const {
  return SavePageClipList(path.c_str(), records_.data(), Count());
}

int SpeechClipTable::FindBySource(const char* path) const {
  for (int i = 0; i < Count(); ++i) {
    // Compares at most the size of the path field, so two paths that differ only beyond it count
    // as equal.
    if (std::strncmp(records_[static_cast<size_t>(i)].clip.path, path, sizeof(ClipRecord::path)) == 0) return i;
  }
  return -1;
}

bool SpeechClipTable::Add(const TextClipRecord& record) {
  // The same cap as Load, so a saved list never holds more than a load can read.
  if (Count() >= kCapacity) return false;
  records_.push_back(record);
  return true;
}

void SpeechClipTable::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  records_.erase(records_.begin() + index);
}
