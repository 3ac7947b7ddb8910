#include "updater/moves/PendingUpdate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/ProgramLock.h"
#include "updater/moves/StagingFolder.h"
#include "updater/moves/UpdateMoves.h"

std::string ThisProgramFile() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return "";
  return std::string(path, static_cast<std::size_t>(length));
}

std::string ThisProgramFolder() {
  const std::string program = ThisProgramFile();
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : program.substr(0, slash);
}

bool FinishPendingUpdate(const std::string& folder) {
  struct stat st {};
  // The common start: no update was under way.
  if (lstat((folder + "/" + kStagingName).c_str(), &st) != 0) return true;
  // The lock the programs take, the same way, never through a link or a FIFO.
  const int lock =
      open((folder + "/" + kProgramLockName).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(lock);
    return true;
  }
  std::string why;
  UpdateMoves moves(folder);
  const UpdateMoves::Outcome outcome = moves.Recover(&why);
  if (lock >= 0) close(lock);
  if (outcome != UpdateMoves::Outcome::kStuck) return true;
  std::fprintf(stderr, "the update that was stopped in %s can be neither finished nor rolled back: %s; %s stays\n",
               folder.c_str(), why.c_str(), kStagingName);
  return false;
}

void FinishPendingUpdateAtStart(char** argv) {
  const std::string program = ThisProgramFile();
  if (program.empty()) return;
  FinishPendingUpdate(ThisProgramFolder());
  // A moved program file shows under its new place (or as deleted) from now on.
  if (ThisProgramFile() != program) execv(program.c_str(), argv);
}
