/*
 * Keeps a damaged clip list under a free copy name and finds the copies kept before.
 * KeepDamagedListAside names the copy by the local time from Stamp, adds a serial when that name
 * is taken, and moves the list with MoveToFreeName. DamagedListCopies reads the program folder and
 * keeps the names that IsCopyOf matches for each list kind.
 */
#include "clips/DamagedListCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "clips/ClipListFile.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

constexpr char kCopyMark[] = ".damaged-";
constexpr int kMaxSerial = 100;

// rename() that never replaces what stands under the new name.
bool MoveToFreeName(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Any other failure of renameat2 is final; only a missing flag falls back to a check and a plain
  // rename.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: only this copy of the program moves names in its folder.
  struct stat st {};
  // Anything under the name, or any answer other than ENOENT, counts as taken, so the caller tries
  // the next serial.
  if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Atomic, so it is set and read without a lock.
std::atomic<std::time_t (*)()> g_clock{nullptr};

// "YYYYMMDD-HHMMSS" of the local time.
std::string Stamp() {
  const auto clock = g_clock.load();
  const std::time_t now = clock != nullptr ? clock() : std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Whether the name is "<list>.damaged-" followed by digits and dashes.
bool IsCopyOf(const std::string& name, const char* list) {
  const std::string prefix = std::string(list) + kCopyMark;
  // At least one character must follow the mark, so the bare prefix is no copy.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

std::string KeepDamagedListAside(const std::string& nativeList) {
  const std::string base = nativeList + kCopyMark + Stamp();
  for (int serial = 0; serial < kMaxSerial; ++serial) {
    // Serial 0 is the bare stamp, then "-1" to "-99" follow it, so at most 100 names are tried for
    // one second of the clock.
    const std::string copy = serial == 0 ? base : base + "-" + std::to_string(serial);
    if (MoveToFreeName(nativeList, copy)) {
      ORV_TRACE_WARN("clips", "%s does not read back whole: kept aside as %s", nativeList.c_str(), copy.c_str());
      return copy;
    }
    // Only a taken name moves on to the next serial; any other error ends the tries.
    if (errno != EEXIST) break;
  }
  // The trace may change errno, so the move's error is restored for the caller.
  const int error = errno;
  ORV_TRACE_WARN("clips", "%s does not read back whole and cannot be kept aside", nativeList.c_str());
  errno = error;
  return {};
}

void SetDamagedCopyClock(std::time_t (*clock)()) { g_clock = clock; }

std::vector<DamagedListCopy> DamagedListCopies(const std::string& programFolder) {
  std::vector<DamagedListCopy> copies;
  DIR* dir = ::opendir(PathToNative(programFolder.c_str()).c_str());
  if (dir == nullptr) return copies;
  while (const dirent* entry = ::readdir(dir)) {
    for (const ClipListKind& list : kClipLists) {
      // Each entry is tested against every list kind; "." and ".." never match.
      if (IsCopyOf(entry->d_name, list.file)) copies.push_back({list.file, list.withText, NativeToPath(entry->d_name)});
    }
  }
  ::closedir(dir);
  // The stamp's date and time fields are zero-padded, so one list's copies of different times sort
  // by time, and a bare stamp sorts before its serials.
  std::sort(copies.begin(), copies.end(), [](const DamagedListCopy& a, const DamagedListCopy& b) { return a.name < b.name; });
  return copies;
}
