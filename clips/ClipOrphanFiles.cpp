#include "clips/ClipOrphanFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clips/ClipFileNames.h"
#include "clips/ClipListFile.h"
#include "clips/DamagedListCopy.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Trace.h"

namespace {

constexpr const char* kFolders[] = {"dat", "pcmdat"};
constexpr std::size_t kDateDigits = 8;

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size() || count == 0) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// The on-disk name of the file a record's path names, whatever its folder.
std::string NameOf(const char* path) {
  const std::string native = PathToNative(path);
  const std::size_t slash = native.rfind('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

template <class Record>
ClipListState AddNamed(const std::string& list, std::set<std::string>* named, std::string* why) {
  std::vector<Record> records;
  const ClipListState state = ReadWholeClipList(list.c_str(), &records, why);
  for (Record& r : records) {
    named->insert(NameOf(ClipOf(r).peakIndexPath));
    named->insert(NameOf(ClipOf(r).pcmCachePath));
  }
  return state;
}

// Adds what a kept copy of a damaged list names, as far as its records can be read: a record whose
// clip part is whole names its files, a TextClipRecord cut in its text among them. False when the
// copy cannot be judged: it is no regular file that reads to its end, it is longer than any list,
// its count is out of range, or a record it counts ends before its paths do.
template <class Record>
bool AddNamedByCopy(const std::string& copy, std::set<std::string>* named) {
  constexpr std::size_t kLimit = sizeof(std::int32_t) + 2 * kClipTableSize * sizeof(Record);
  const std::optional<std::string> read = ReadRegularFile(PathToNative(copy.c_str()).c_str(), kLimit);
  std::int32_t count = 0;
  if (!read || read->size() < sizeof count) return false;
  const std::string& bytes = *read;
  std::memcpy(&count, bytes.data(), sizeof count);
  if (count < 0 || count > kClipTableSize) return false;
  std::int32_t readable = 0;
  for (std::size_t at = sizeof count; at + sizeof(ClipRecord) <= bytes.size(); at += sizeof(Record), ++readable) {
    ClipRecord r;
    std::memcpy(&r, bytes.data() + at, sizeof r);
    TerminateTexts(r);
    named->insert(NameOf(r.peakIndexPath));
    named->insert(NameOf(r.pcmCachePath));
  }
  return readable >= count;
}

// The names of the analysis files the lists and the kept copies of damaged lists name; false, with
// the reason, when a list does not read back whole or a copy cannot be judged.
bool NamedFiles(const std::string& programFolder, std::set<std::string>* named, std::string* why) {
  for (const DamagedListCopy& copy : DamagedListCopies(programFolder)) {
    const std::string path = programFolder + "/" + copy.name;
    if (!(copy.withText ? AddNamedByCopy<TextClipRecord>(path, named) : AddNamedByCopy<ClipRecord>(path, named))) {
      *why = copy.name + ", a kept copy of a damaged list, cannot be read far enough";
      return false;
    }
  }
  for (const ClipListKind& list : kClipLists) {
    const std::string path = programFolder + "/" + list.file;
    std::string reason;
    const ClipListState state = list.withText ? AddNamed<TextClipRecord>(path, named, &reason)
                                              : AddNamed<ClipRecord>(path, named, &reason);
    if (state == ClipListState::kDamaged) {
      *why = std::string(list.file) + ": " + reason;
      return false;
    }
  }
  named->erase(std::string());
  return true;
}

template <class Record>
bool WriteBackRebased(const std::string& programFolder, const std::string& list) {
  std::vector<Record> records;
  if (ReadWholeClipList(list.c_str(), &records) != ClipListState::kWhole) return false;
  bool moved = false;
  for (Record& r : records) moved = RebaseClipFiles(ClipOf(r), programFolder) || moved;
  if (!moved) return false;
  ORV_TRACE_INFO("clips", "%s names the files of another folder: written with this folder's", list.c_str());
  return SaveClipList(list.c_str(), records.data(), static_cast<int>(records.size()));
}

// Removes the orphans of one subfolder, opened without following a link out of the program folder.
int RemoveOrphansIn(int programFd, const char* folder, const std::set<std::string>& named) {
  const int fd = ::openat(programFd, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) ORV_TRACE_WARN("clips", "\"%s\" is no folder of the program's own: nothing in it is removed", folder);
    return 0;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsClipFileName(name) || named.count(name) != 0) continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(fd, name.c_str(), 0) == 0) {
      ++removed;
      ORV_TRACE_INFO("clips", "removed %s/%s, which no list names", folder, NativeToPath(name).c_str());
    }
  }
  ::closedir(dir);
  return removed;
}

}  // namespace

// "[wav]YYYYMMDD Hmmss[-n].dat": the hour has one or two digits.
bool IsClipFileName(const std::string& name) {
  std::size_t at = name.compare(0, 3, "wav") == 0 ? 3 : 0;
  if (!Digits(name, at, kDateDigits)) return false;
  at += kDateDigits;
  if (at >= name.size() || name[at] != ' ') return false;
  ++at;
  std::size_t digits = 0;
  while (Digits(name, at + digits, 1)) ++digits;
  if (digits != 5 && digits != 6) return false;
  at += digits;
  if (at < name.size() && name[at] == '-') {
    std::size_t serial = 0;
    while (Digits(name, at + 1 + serial, 1)) ++serial;
    if (serial == 0) return false;
    at += 1 + serial;
  }
  return name.compare(at, std::string::npos, ".dat") == 0;
}

int RebaseClipLists(const std::string& programFolder) {
  int written = 0;
  for (const ClipListKind& list : kClipLists) {
    const std::string path = programFolder + "/" + list.file;
    written += list.withText ? WriteBackRebased<TextClipRecord>(programFolder, path)
                             : WriteBackRebased<ClipRecord>(programFolder, path);
  }
  return written;
}

int RemoveOrphanClipFiles(const std::string& programFolder) {
  std::set<std::string> named;
  std::string why;
  if (!NamedFiles(programFolder, &named, &why)) {
    ORV_TRACE_WARN("clips", "a clip list does not read back whole (%s): analysis files are kept", why.c_str());
    return 0;
  }
  const int programFd = ::open(PathToNative(programFolder.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (programFd < 0) return 0;
  int removed = 0;
  for (const char* folder : kFolders) removed += RemoveOrphansIn(programFd, folder, named);
  ::close(programFd);
  return removed;
}
