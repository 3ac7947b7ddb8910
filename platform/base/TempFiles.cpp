#include "platform/base/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/base/TempJournal.h"

namespace {

constexpr char kPartMark[] = ".part";
constexpr int kAttempts = 100;

}  // namespace

std::string TempNameBeside(const std::string& target, unsigned serial) {
  return target + kPartMark + std::to_string(getpid()) + "-" + std::to_string(serial);
}

int CreateTempBeside(const std::string& target, std::string* temp, mode_t mode) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = TempNameBeside(target, serial.fetch_add(1));
    // A name already there is someone else's: it is neither noted nor touched.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    // Not noted, a temporary that a killed run leaves would stay for ever.
    if (!NoteTempFile(name)) return -1;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (temp != nullptr) *temp = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool ReplaceFileWhole(const std::string& target, const void* data, std::size_t size, mode_t mode) {
  std::string temp;
  const int fd = CreateTempBeside(target, &temp, mode);
  if (fd < 0) return false;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
    // The caller tells the user why (a full disk among the causes).
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  return true;
}
