// Which file stands at a name, as the moves tell files apart without reading them. The device,
// inode and birth time name the file itself: a copy or a restore of a folder makes new ones, and
// no call sets a birth time. The size and modification time follow what it holds.
#pragma once

#include <sys/types.h>

#include <cstdint>

struct FileIdentity {
  // False where the file system keeps no birth time: the file is then known by its content alone.
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t bornSeconds = 0;
  std::uint32_t bornNanoseconds = 0;
  std::int64_t modifiedSeconds = 0;
  std::uint32_t modifiedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// What lstat shows of a name, with the birth time where the file system keeps one.
struct FileStat {
  mode_t mode = 0;
  std::uint64_t size = 0;
  FileIdentity identity;  // device, inode and times even where it is not known
};

// The name leaf in dir, never through a link; false when nothing stands there.
bool StatAt(int dir, const char* leaf, FileStat* st);
// The open file fd.
bool StatOpen(int fd, FileStat* st);
