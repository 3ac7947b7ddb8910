#include "updater/moves/FileDigests.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "updater/moves/Sha256.h"

namespace {

// Reads the open file to its end into the digest; false when a read fails or it held another size.
bool DigestAll(int fd, off_t size, std::string* digest) {
  Sha256 sha;
  char buffer[1 << 16];
  off_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    sha.Add(buffer, static_cast<std::size_t>(n));
    total += n;
  }
  if (total != size) return false;
  *digest = sha.HexDigest();
  return true;
}

}  // namespace

std::string FileDigests::Of(int dir, const char* leaf, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "";
  const Key key{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  // Never through a link, and a FIFO put in the file's place cannot hold the read.
  const int fd = openat(dir, leaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat opened {};
  std::string digest;
  const bool same = fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
  const bool read = same && DigestAll(fd, st.st_size, &digest);
  close(fd);
  if (!read) return "";
  known_.emplace(key, digest);
  return digest;
}
