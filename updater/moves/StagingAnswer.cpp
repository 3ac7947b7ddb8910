#include "updater/moves/StagingAnswer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "updater/moves/StagingFolder.h"

namespace {

StagingAnswer Closed(int error) {
  return {StagingAnswer::kClosed, error};
}

bool Refused(int error) {
  return error == EACCES || error == EPERM;
}

// Ending the moves renames in the folder and in staging: both must take this user's changes.
StagingAnswer Endable(int folder, int staging) {
  for (const int fd : {folder, staging}) {
    if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0 && Refused(errno)) return Closed(errno);
  }
  return {StagingAnswer::kNoted, 0};
}

StagingAnswer AskOpenStaging(int folder, int staging) {
  struct stat st {};
  if (fstatat(staging, kMoveNoteName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? StagingAnswer{StagingAnswer::kUnnoted, 0} : Closed(errno);
  }
  // A note that is no regular file or does not read whole is the recovery's to judge.
  const int note = openat(staging, kMoveNoteName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (note < 0 && Refused(errno)) return Closed(errno);
  if (note >= 0) close(note);
  return Endable(folder, staging);
}

}  // namespace

StagingAnswer AskStaging(const std::string& folder) {
  struct stat st {};
  const std::string path = folder + "/" + kStagingName;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? StagingAnswer{} : Closed(errno);
  // Only a folder can be the updater's staging: the moves never go through a link.
  if (!S_ISDIR(st.st_mode)) return {};
  // Searching the folder is all a start may: a folder the user cannot list still runs its program.
  const int folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return Closed(errno);
  const int staging = openat(folderFd, kStagingName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  StagingAnswer answer;
  if (staging >= 0) {
    answer = AskOpenStaging(folderFd, staging);
    close(staging);
  } else if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
    answer = Closed(errno);
  }
  close(folderFd);
  return answer;
}
