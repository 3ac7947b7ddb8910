// An advisory lock on a file, taken with flock: the system drops it when the holder ends, however
// it ends, so a lock file left behind never blocks anyone.
#pragma once

#include <string>

#include "platform/base/Types.h"

class PLATFORM_API FileLock {
 public:
  // The call that takes the lock, flock's form; flock itself when none is given.
  using LockCall = int (*)(int fd, int operation);
  explicit FileLock(LockCall lock = nullptr);
  ~FileLock() { Unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum Result {
    kTaken,
    kHeldElsewhere,  // another holder has it now
    kNoFile,         // the name cannot be opened, or is no regular file
    kRefused,        // the file system takes no lock on it (ENOLCK and the like)
  };
  // Creates the file (UTF-8 path) when missing and takes its lock without waiting.
  Result TryLock(const std::string& nativePath);
  void Unlock();
  bool Held() const { return fd_ >= 0; }

 private:
  LockCall lock_;
  int fd_ = -1;
};
