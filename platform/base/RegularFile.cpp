#include "platform/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The open() flags of an fopen() mode; -1 for a mode fopen would refuse.
int FlagsOfMode(const char* mode) {
  if (mode == nullptr) return -1;
  int flags = 0;
  switch (mode[0]) {
    case 'r':
      flags = O_RDONLY;
      break;
    case 'w':
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = O_WRONLY | O_CREAT | O_APPEND;
      break;
    default:
      return -1;
  }
  for (const char* m = mode + 1; *m != '\0'; ++m) {
    if (*m == '+') flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
    if (*m == 'x') flags |= O_EXCL;
  }
  return flags;
}

}  // namespace

int OpenRegularFile(const char* nativePath, int flags, mode_t mode) {
  if (nativePath == nullptr || *nativePath == '\0') {
    errno = ENOENT;
    return -1;
  }
  // Without O_NONBLOCK, opening a FIFO waits for its other end.
  const int fd = open(nativePath, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int why = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    close(fd);
    errno = why;
    return -1;
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> ReadRegularFile(const char* nativePath, std::size_t limit) {
  const int fd = OpenRegularFile(nativePath, O_RDONLY);
  if (fd < 0) return std::nullopt;
  // Read straight into room for the whole file and a byte more (a reader may end the text), so that
  // a large file is copied once and held once; a file that grows meanwhile is read on to its end.
  struct stat st {};
  std::string data;
  if (fstat(fd, &st) == 0 && st.st_size > 0)
    data.resize(std::min(static_cast<std::size_t>(st.st_size), limit) + 1);
  std::size_t size = 0;
  bool whole = true;
  for (;;) {
    if (size > limit) {
      whole = false;
      break;
    }
    if (size == data.size()) data.resize(size + std::max<std::size_t>(size / 2, 8192));
    const ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!whole) return std::nullopt;
  data.resize(size);
  return data;
}

FILE* FopenRegularFile(const char* nativePath, const char* mode) {
  const int flags = FlagsOfMode(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = OpenRegularFile(nativePath, flags);
  if (fd < 0) return nullptr;
  // fdopen takes the access of the mode only; the flags did the rest.
  const char access[] = {mode[0], std::strchr(mode, '+') != nullptr ? '+' : '\0', '\0'};
  FILE* file = fdopen(fd, access);
  if (file == nullptr) {
    const int why = errno;
    close(fd);
    errno = why;
  }
  return file;
}
