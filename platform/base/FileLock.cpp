#include "platform/base/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/RegularFile.h"

FileLock::FileLock(LockCall lock) : lock_(lock != nullptr ? lock : &::flock) {}

FileLock::Result FileLock::TryLock(const std::string& nativePath) {
  if (fd_ >= 0) return kTaken;
  // Never through a link, and never waiting on a FIFO of that name.
  const int fd = OpenRegularFile(nativePath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW, 0644);
  if (fd < 0) return kNoFile;
  if (lock_(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    close(fd);
    // Only a lock held now means another holder; any other failure leaves no way to tell.
    return why == EWOULDBLOCK || why == EAGAIN ? kHeldElsewhere : kRefused;
  }
  fd_ = fd;
  return kTaken;
}

void FileLock::Unlock() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}
