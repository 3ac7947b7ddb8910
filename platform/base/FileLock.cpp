#include "platform/base/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::Result FileLock::TryLock(const std::string& nativePath) {
  if (fd_ >= 0) return kTaken;
  const int fd = open(nativePath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return kNoFile;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return kHeldElsewhere;
  }
  fd_ = fd;
  return kTaken;
}

void FileLock::Unlock() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}
