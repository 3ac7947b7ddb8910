#include "clips/ClipListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/base/Path.h"
#include "platform/base/TempFiles.h"
#include "platform/base/Trace.h"

namespace {

void Prepare(ClipRecord& r) {
  TerminateTexts(r);
  r.reserved = 0;
}
void Prepare(TextClipRecord& r) {
  TerminateTexts(r);
  r.clip.reserved = 0;
}

template <class Record>
int Load(const char* path, Record* table, int capacity, const std::function<bool(Record&)>& keep) {
  if (table == nullptr || capacity <= 0) return 0;
  FILE* f = PlatformFopen(path, "rb");
  if (f == nullptr) return 0;
  std::int32_t count = 0;
  int kept = 0;
  if (std::fread(&count, sizeof count, 1, f) == 1) {
    for (std::int32_t i = 0; i < count && kept < capacity; ++i) {
      Record& r = table[kept];
      if (std::fread(&r, sizeof r, 1, f) != 1) break;
      Prepare(r);
      if (!keep || keep(r)) ++kept;
    }
  }
  std::fclose(f);
  return kept;
}

template <class Record>
bool Save(const char* path, const Record* table, int count) {
  if (path == nullptr || count < 0 || (count > 0 && table == nullptr)) return false;
  const std::string target = PathToNative(path);
  // Created like every other file of the program (0666 less the umask), since it becomes the list.
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempNameBeside(target, serial.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    ORV_TRACE_WARN("clips", "clip list %s cannot be written", path);
    return false;
  }
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  const std::int32_t n = count;
  bool ok = std::fwrite(&n, sizeof n, 1, f) == 1;
  if (ok && count > 0) ok = std::fwrite(table, sizeof(Record), static_cast<std::size_t>(count), f) == static_cast<std::size_t>(count);
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  ORV_TRACE_WARN("clips", "clip list %s not saved; the old one stays", path);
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

bool SaveClipList(const char* path, const ClipRecord* table, int count) {
  return Save(path, table, count);
}

bool SaveClipList(const char* path, const TextClipRecord* table, int count) {
  return Save(path, table, count);
}
