/*
 * Reads and writes a page's clip list as a count and a block of fixed-size records. LoadClipList
 * fills a caller's table leniently, stopping at the count, a short read or the capacity, and moves
 * each record's analysis-file paths into the list's own folder. ReadWholeClipList accepts only a
 * file whose length matches its count exactly. SaveClipList writes a temporary file beside the
 * list and renames it over the old one, first using ReadWhole to decide whether the old list must
 * be kept aside.
 */
#include "clips/ClipListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "clips/ClipFileNames.h"
#include "clips/DamagedListCopy.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TempFiles.h"
#include "platform/base/Trace.h"

namespace {

// Fields read from disk may lack terminators or hold stale reserved bits; the two overloads let
// the templates prepare either record type.
void Prepare(ClipRecord& r) {
  TerminateTexts(r);
  r.reserved = 0;
}
void Prepare(TextClipRecord& r) {
  TerminateTexts(r);
  r.clip.reserved = 0;
}

// The list's file for reading, only when it is a regular file: null, with errno, otherwise (a FIFO
// in its place is never waited on).
PlatformFile OpenList(const char* path) {
  const int fd = OpenRegularFile(PathToNative(path).c_str(), O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "rb");
  // If fdopen fails, the descriptor is closed here and an empty PlatformFile is returned.
  if (f == nullptr) ::close(fd);
  return PlatformFile(f);
}

// The folder of the list file (program text).
std::string ListFolder(const char* path) {
  const int last = LastSeparator(path);
  // A path without a separator means the current folder.
  return last < 0 ? std::string(".") : std::string(path, static_cast<std::size_t>(last));
}

template <class Record>
int Load(const char* path, Record* table, int capacity, const std::function<bool(Record&)>& keep) {
  if (table == nullptr || capacity <= 0) return 0;
  PlatformFile f = OpenList(path);
  if (!f) return 0;
  const std::string folder = ListFolder(path);
  std::int32_t count = 0;
  int kept = 0;
  if (std::fread(&count, sizeof count, 1, f.get()) == 1) {
    // A negative count reads nothing. A record refused by keep is overwritten by the next one,
    // since kept does not advance, so slots past the returned count may still hold data.
    for (std::int32_t i = 0; i < count && kept < capacity; ++i) {
      Record& r = table[kept];
      if (std::fread(&r, sizeof r, 1, f.get()) != 1) break;
      Prepare(r);
      RebaseClipFiles(ClipOf(r), folder);
      if (!keep || keep(r)) ++kept;
    }
  }
  return kept;
}

template <class Record>
ClipListState ReadWhole(const char* path, std::vector<Record>* records, std::string* why) {
  records->clear();
  const auto damaged = [&](const char* what) {
    records->clear();
    if (why != nullptr) *why = what;
    return ClipListState::kDamaged;
  };
  PlatformFile f = OpenList(path);
  if (!f) {
    const int error = errno;
    // A link to nothing (a list on a drive that is not mounted) is no missing list.
    struct stat link {};
    // Open failing with ENOENT while lstat still finds the name means a symbolic link whose target
    // is missing.
    if (error == ENOENT && ::lstat(PathToNative(path).c_str(), &link) != 0 && errno == ENOENT) {
      return ClipListState::kMissing;
    }
    return damaged(error == ENOENT ? "it is a link to nothing" : std::strerror(error));
  }
  struct stat st {};
  std::int32_t count = 0;
  if (::fstat(fileno(f.get()), &st) != 0) return damaged(std::strerror(errno));
  if (std::fread(&count, sizeof count, 1, f.get()) != 1) return damaged("it holds no count");
  if (count < 0 || count > kClipTableSize) return damaged("its count is out of range");
  // Example: a count of 3 needs a file of exactly 4 + 3 * sizeof(Record) bytes; any other length
  // is damaged.
  if (static_cast<std::uint64_t>(st.st_size) != sizeof count + sizeof(Record) * static_cast<std::uint64_t>(count)) {
    return damaged("its length does not match its count");
  }
  records->resize(static_cast<std::size_t>(count));
  if (std::fread(records->data(), sizeof(Record), records->size(), f.get()) != records->size()) {
    return damaged("it could not be read to its end");
  }
  for (Record& r : *records) TerminateTexts(r);
  return ClipListState::kWhole;
}

template <class Record>
bool Save(const char* path, const Record* table, int count, std::string* keptAside, ClipListSaveFailure* failure) {
  if (keptAside != nullptr) keptAside->clear();
  ClipListSaveFailure why;
  // A local stands in when the caller passes no failure, so later steps can write to it
  // unconditionally.
  if (failure == nullptr) failure = &why;
  *failure = ClipListSaveFailure{};
  if (path == nullptr || count < 0 || (count > 0 && table == nullptr)) {
    failure->error = EINVAL;
    return false;
  }
  const std::string target = PathToNative(path);
  // Created like every other file of the program (0666 less the umask), since it becomes the list.
  std::string temp;
  // The temporary file sits beside the target, so the final rename stays within one folder.
  const int fd = CreateTempBeside(target, &temp);
  if (fd < 0) {
    failure->error = errno;
    ORV_TRACE_WARN("clips", "clip list %s cannot be written", path);
    return false;
  }
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    failure->error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  const std::int32_t n = count;
  bool ok = std::fwrite(&n, sizeof n, 1, f) == 1;
  if (ok && count > 0) ok = std::fwrite(table, sizeof(Record), static_cast<std::size_t>(count), f) == static_cast<std::size_t>(count);
  // Flush and close errors count too, since buffered records may only reach the file there.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) failure->error = errno;
  // The old list's records may name files that no other list does: a damaged one is kept.
  std::vector<Record> old;
  std::string copy;
  // The old list is checked only after the new one is fully written, so a failed write never moves
  // it; a missing old list is not damaged.
  if (ok && ReadWhole(path, &old, nullptr) == ClipListState::kDamaged) {
    copy = KeepDamagedListAside(target);
    ok = !copy.empty();
    if (!ok) *failure = ClipListSaveFailure{true, errno};
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) {
    if (keptAside != nullptr) *keptAside = copy;
    return true;
  }
  if (ok) failure->error = errno;
  ORV_TRACE_WARN("clips", "clip list %s not saved; the old one stays", path);
  // If the rename fails after the damaged list was kept aside, the copy is renamed back to the
  // list's name.
  if (!copy.empty()) std::rename(copy.c_str(), target.c_str());
  ::unlink(temp.c_str());
  return false;
}

}  // namespace

std::string ClipListPath(const char* fileName) {
  return ProgramFolderGb() + "/" + fileName;
}

int LoadClipList(const char* path, ClipRecord* table, int capacity, const std::function<bool(ClipRecord&)>& keep) {
  return Load(path, table, capacity, keep);
}

int LoadClipList(const char* path, TextClipRecord* table, int capacity,
                 const std::function<bool(TextClipRecord&)>& keep) {
  return Load(path, table, capacity, keep);
}

ClipListState ReadWholeClipList(const char* path, std::vector<ClipRecord>* records, std::string* why) {
  return ReadWhole(path, records, why);
}

ClipListState ReadWholeClipList(const char* path, std::vector<TextClipRecord>* records, std::string* why) {
  return ReadWhole(path, records, why);
}

bool SaveClipList(const char* path, const ClipRecord* table, int count, std::string* keptAside,
                  ClipListSaveFailure* failure) {
  return Save(path, table, count, keptAside, failure);
}

bool SaveClipList(const char* path, const TextClipRecord* table, int count, std::string* keptAside,
                  ClipListSaveFailure* failure) {
  return Save(path, table, count, keptAside, failure);
}
