#include "updater/moves/FolderSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool SplitSteps(const std::string& nativePath, std::vector<std::string>* steps) {
  steps->clear();
  std::size_t start = 0;
  while (start <= nativePath.size()) {
    std::size_t end = nativePath.find('/', start);
    if (end == std::string::npos) end = nativePath.size();
    const std::string step = nativePath.substr(start, end - start);
    if (step == "..") return false;
    if (!step.empty() && step != ".") steps->push_back(step);
    start = end + 1;
  }
  return true;
}

StepResult OpenFolderSteps(int dirFd, const std::vector<std::string>& folders, int* outFd, bool make) {
  int fd = dup(dirFd);
  if (fd < 0) return StepResult::kFailed;
  for (const std::string& folder : folders) {
    // Why a folder could not be made (a full disk) is why it does not open.
    const int made = !make || mkdirat(fd, folder.c_str(), 0755) == 0 || errno == EEXIST ? 0 : errno;
    const int next = openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int saved = made != 0 && errno == ENOENT ? made : errno;
      struct stat st {};
      const bool link = fstatat(fd, folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode);
      close(fd);
      errno = saved;
      return link || saved == ELOOP || saved == ENOTDIR ? StepResult::kRefused : StepResult::kFailed;
    }
    close(fd);
    fd = next;
  }
  *outFd = fd;
  return StepResult::kOk;
}

StepResult CreateFileAt(int dirFd, const std::string& name, unsigned mode, int* outFd) {
  // Non-blocking, so that a FIFO planted at the name cannot hold the writer.
  const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return errno == ELOOP || errno == ENXIO ? StepResult::kRefused : StepResult::kFailed;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return StepResult::kRefused;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *outFd = fd;
  return StepResult::kOk;
}
