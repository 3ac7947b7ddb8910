// An advisory lock on a file, taken with flock: the system drops it when the holder ends, however
// it ends, so a lock file left behind never blocks anyone.
#pragma once

#include <string>

#include "platform/base/Types.h"

class PLATFORM_API FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum Result { kTaken, kHeldElsewhere, kNoFile };
  // Creates the file (UTF-8 path) when missing and takes its lock without waiting.
  Result TryLock(const std::string& nativePath);
  void Unlock();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
