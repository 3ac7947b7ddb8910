/*
 * Answers by creating an unnamed file in the folder and reading the outcome from errno.
 */
#include "util/FolderAccess.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

bool FolderTakesNewFiles(const std::string& nativeFolder) {
  const int fd = ::open(nativeFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EROFS || errno == EACCES || errno == EPERM || errno == ENOENT || errno == ENOTDIR) return false;
  // Any other error, ENOSPC or EDQUOT say, means a writable file system; only these three, meaning
  // no O_TMPFILE support, fall through.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return true;  // full, over quota: not read-only
  struct statvfs fs {};
  if (::statvfs(nativeFolder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return false;
  return ::faccessat(AT_FDCWD, nativeFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}
