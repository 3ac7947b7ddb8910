/*
 * Claims a new clip's file names by creating them exclusively, so two adders in one second cannot
 * share a name, and maps a record's stored analysis-file paths into the current program folder.
 * ReserveClipFiles tries serials from 0 upward through ClipFileName until the index and, where
 * asked, the cache are free.
 */
#include "clips/ClipFileNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

// Distinct names for clips added within one second.
constexpr int kMaxSerial = 1000;

enum class Made { kYes, kTaken, kFailed };

// O_EXCL makes creating and claiming one step; EEXIST means the name is held, and any other error
// ends the search.
Made CreateExclusive(const std::string& path) {
  const int fd = ::open(PathToNative(path.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    return Made::kYes;
  }
  return errno == EEXIST ? Made::kTaken : Made::kFailed;
}

bool Exists(const std::string& path) {
  return ::access(PathToNative(path.c_str()).c_str(), F_OK) == 0;
}

// The field's path as the file of its name in the program folder's subfolder, when its own folder
// is called that.
bool Rebase(char* field, std::size_t size, const char* subfolder, const std::string& programFolder) {
  const int last = LastSeparator(field);
  if (last <= 0) return false;
  const std::string name = field + last + 1;
  if (name.empty() || name == "." || name == "..") return false;
  const std::string parent(field, static_cast<std::size_t>(last));
  const int before = LastSeparator(parent.c_str());
  if (parent.compare(static_cast<std::size_t>(before + 1), std::string::npos, subfolder) != 0) return false;
  const std::string here = programFolder + "/" + subfolder + "/" + name;
  // Example: "/old/prog/dat/x.dat" with "/new" becomes "/new/dat/x.dat". A path already there, or
  // one leaving no room for the terminator, stays as it is. The memset clears any tail of a longer
  // old path.
  if (here == field || here.size() >= size) return false;
  std::memset(field, 0, size);
  std::memcpy(field, here.c_str(), here.size());
  return true;
}

}  // namespace

std::string ClipFileName(const SYSTEMTIME& time, bool wav, int serial) {
  char name[64];
  // The space flag pads the hour with a blank, so hour 9 gives " 9" and hour 14 gives " 14".
  std::snprintf(name, sizeof name, "%s%02d%02d%02d% 02d%02d%02d", wav ? "wav" : "", time.wYear, time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond);
  std::string text = name;
  if (serial > 0) text += "-" + std::to_string(serial);
  return text + ".dat";
}

bool ReserveClipFiles(const std::string& programFolder, const SYSTEMTIME& time, bool wav, bool withCache,
                      ClipFilePaths* paths) {
  if (paths == nullptr) return false;
  const std::string indexFolder = programFolder + "/dat";
  const std::string cacheFolder = programFolder + "/pcmdat";
  CreateDirectoryA(indexFolder.c_str(), nullptr);
  CreateDirectoryA(cacheFolder.c_str(), nullptr);
  for (int serial = 0; serial < kMaxSerial; ++serial) {
    const std::string name = ClipFileName(time, wav, serial);
    const std::string index = indexFolder + "/" + name;
    const std::string cache = cacheFolder + "/" + name;
    const Made madeIndex = CreateExclusive(index);
    if (madeIndex == Made::kFailed) {
      ORV_TRACE_WARN("clips", "peak index %s cannot be created", index.c_str());
      return false;
    }
    if (madeIndex == Made::kTaken) continue;
    // Without a cache the name is still refused while a cache file of that name exists, so an old
    // cache never pairs with a new index.
    const Made madeCache = withCache ? CreateExclusive(cache) : (Exists(cache) ? Made::kTaken : Made::kYes);
    if (madeCache != Made::kYes) {
      // The index just made is removed, so a refused name leaves no empty file.
      DeleteFileA(index.c_str());
      if (madeCache == Made::kFailed) return false;
      continue;
    }
    paths->peakIndex = index;
    paths->pcmCache = cache;
    return true;
  }
  return false;
}

bool RebaseClipFiles(ClipRecord& record, const std::string& programFolder) {
  const bool index = Rebase(record.peakIndexPath, sizeof record.peakIndexPath, "dat", programFolder);
  const bool cache = Rebase(record.pcmCachePath, sizeof record.pcmCachePath, "pcmdat", programFolder);
  return index || cache;
}
