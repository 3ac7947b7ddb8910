#include "updater/moves/FileDigests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "updater/moves/Sha256.h"

namespace {

std::atomic<std::uint64_t> g_bytesRead{0};

// Reads the open file to its end into the digest; false when a read fails or it held another size.
bool DigestAll(int fd, std::uint64_t size, std::string* digest) {
  Sha256 sha;
  char buffer[1 << 16];
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    g_bytesRead += static_cast<std::uint64_t>(n);
    sha.Add(buffer, static_cast<std::size_t>(n));
    total += static_cast<std::uint64_t>(n);
  }
  if (total != size) return false;
  *digest = sha.HexDigest();
  return true;
}

}  // namespace

std::uint64_t FileDigests::BytesRead() { return g_bytesRead; }

FileDigests::Key FileDigests::KeyOf(const FileStat& st) {
  const FileIdentity& id = st.identity;
  return {id.device, id.inode, id.bornSeconds, id.bornNanoseconds, id.modifiedSeconds, id.modifiedNanoseconds, st.size};
}

void FileDigests::Know(const FileStat& st, const std::string& digest) {
  if (S_ISREG(st.mode) && !digest.empty()) known_[KeyOf(st)] = digest;
}

std::string FileDigests::Of(int dir, const char* leaf, const FileStat& st) {
  if (!S_ISREG(st.mode)) return "";
  const Key key = KeyOf(st);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  // Never through a link, and a FIFO put in the file's place cannot hold the read.
  const int fd = openat(dir, leaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  FileStat opened;
  std::string digest;
  const bool same = StatOpen(fd, &opened) && opened.identity.device == st.identity.device &&
                    opened.identity.inode == st.identity.inode;
  const bool read = same && DigestAll(fd, st.size, &digest);
  close(fd);
  if (!read) return "";
  known_.emplace(key, digest);
  return digest;
}
