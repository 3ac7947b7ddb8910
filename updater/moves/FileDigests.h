// The SHA-256 of the files the moves look at, each file read once in a run however often the moves
// ask: a file is known by its identity (device, inode, birth and modification time) and size.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "updater/moves/FileIdentity.h"

class FileDigests {
 public:
  // The digest of the regular file at leaf in dir, which StatAt showed as st; empty when it cannot
  // be read whole or another file stands there now.
  std::string Of(int dir, const char* leaf, const FileStat& st);
  // The digest of a file whose bytes were hashed as they were written, so that it is not read again.
  void Know(const FileStat& st, const std::string& digest);

  // Bytes read from files for their digests so far, by every object of the process.
  static std::uint64_t BytesRead();

 private:
  using Key = std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::uint32_t, std::int64_t, std::uint32_t,
                         std::uint64_t>;
  static Key KeyOf(const FileStat& st);
  std::map<Key, std::string> known_;
};
