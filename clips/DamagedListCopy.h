// A clip list that does not read back whole is kept aside, as it is, before a save replaces it:
// its records may name analysis files that the list written in its place no longer names. The copy
// is "<list>.damaged-<local time>" beside the list, and those files stay while it does.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// Moves whatever stands under the list's name (on-disk path), a link or a folder as it is, to a
// copy name of its own beside it, never over another file. The copy's on-disk path; empty, with
// nothing moved and errno set, when that fails (EEXIST: every copy name of this time is taken).
std::string KeepDamagedListAside(const std::string& nativeList);
// The clock the copies are named by; null: the system's. Tests fix it to take every name of a time.
void SetDamagedCopyClock(std::time_t (*clock)());

struct DamagedListCopy {
  const char* listFile;  // the list it was kept from (ClipListFile.h)
  bool withText;         // its records are TextClipRecords
  std::string name;      // its own name in the program folder (program text)
};
// The kept copies in the program folder (program text), in the order of their names.
std::vector<DamagedListCopy> DamagedListCopies(const std::string& programFolder);
