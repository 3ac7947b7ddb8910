// The SHA-256 of the files the moves look at, each file read once in a run however often the moves
// ask: a file is known by its device, inode, size and change of content (its modification time).
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <tuple>

class FileDigests {
 public:
  // The digest of the regular file at leaf in dir, which lstat showed as st; empty when it cannot be
  // read whole or another file stands there now.
  std::string Of(int dir, const char* leaf, const struct stat& st);

 private:
  using Key = std::tuple<dev_t, ino_t, off_t, time_t, long>;
  std::map<Key, std::string> known_;
};
