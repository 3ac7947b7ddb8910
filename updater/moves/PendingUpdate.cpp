#include "updater/moves/PendingUpdate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/ProgramLock.h"
#include "updater/moves/StagingAnswer.h"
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

namespace {

// The outcome handed to the program started again from its name once the moves replaced its file.
constexpr char kFinishedMark[] = "ORVANE_UPDATE_FINISHED";
constexpr int kLockLookMs = 20;

// Takes the folder's lock, waiting while another process holds it: true when taken, or when the
// file system knows no locks (the moves then go on as they would without one).
bool TakeLock(int lock) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPendingLockWaitMs);
  while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const timespec pause{0, kLockLookMs * 1000000L};
    nanosleep(&pause, nullptr);
  }
  return true;
}

PendingOutcome OutcomeOf(UpdateMoves::Outcome outcome) {
  switch (outcome) {
    case UpdateMoves::Outcome::kFinished:
      return PendingOutcome::kFinished;
    case UpdateMoves::Outcome::kRolledBack:
      return PendingOutcome::kRolledBack;
    case UpdateMoves::Outcome::kStuck:
      return PendingOutcome::kStuck;
    case UpdateMoves::Outcome::kNothing:
      break;
  }
  return PendingOutcome::kNone;
}

PendingOutcome NotEnded(PendingOutcome outcome, const std::string& folder, const std::string& reason,
                        std::string* why) {
  std::fprintf(stderr, "the update in %s is not ended: %s\n", folder.c_str(), reason.c_str());
  if (why) *why = reason;
  return outcome;
}

}  // namespace

PendingOutcome FinishPendingUpdate(const std::string& folder, std::string* why) {
  // The common start: no update was under way. Only a name under which nothing stands says so.
  if (AskStaging(folder).kind == StagingAnswer::kNone) return PendingOutcome::kNone;
  // The lock the programs take, the same way, never through a link or a FIFO. Whoever holds it is
  // ending the moves or installing an update: the start waits for it, then looks again.
  const int lock =
      open((folder + "/" + kProgramLockName).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (lock >= 0 && !TakeLock(lock)) {
    close(lock);
    if (AskStaging(folder).kind == StagingAnswer::kNone) return PendingOutcome::kNone;
    return NotEnded(PendingOutcome::kBusy, folder,
                    "another process has held the folder's lock for " +
                        std::to_string(kPendingLockWaitMs / 1000) + " s while it updates the folder",
                    why);
  }
  // Staging the updater of another user made (0700), or a note this user may not read, is no
  // missing note: only the folder's owner can end those moves.
  if (const StagingAnswer staging = AskStaging(folder); staging.kind == StagingAnswer::kClosed) {
    if (lock >= 0) close(lock);
    return NotEnded(PendingOutcome::kOwnerMustEnd, folder,
                    std::string(kStagingName) + " cannot be read or changed by this user (" +
                        std::strerror(staging.error) + "): only the folder's owner can end the update",
                    why);
  }
  std::string reason;
  const PendingOutcome outcome = OutcomeOf(UpdateMoves(folder).Recover(&reason));
  if (lock >= 0) close(lock);
  if (outcome != PendingOutcome::kStuck) return outcome;
  std::fprintf(stderr, "the update that was stopped in %s can be neither finished nor rolled back: %s; %s stays\n",
               folder.c_str(), reason.c_str(), kStagingName);
  if (why) *why = reason;
  return outcome;
}

PendingOutcome FinishPendingUpdateAtStart(char** argv) {
  const char* handed = std::getenv(kFinishedMark);
  const bool finishedBefore = handed != nullptr && std::strcmp(handed, "1") == 0;
  unsetenv(kFinishedMark);
  const std::string program = ThisProgramFile();
  if (program.empty()) return finishedBefore ? PendingOutcome::kFinished : PendingOutcome::kNone;
  const PendingOutcome outcome = FinishPendingUpdate(ThisProgramFolder());
  // A moved program file shows under its new place (or as deleted) from now on.
  if (ThisProgramFile() != program) {
    if (outcome == PendingOutcome::kFinished) setenv(kFinishedMark, "1", 1);
    execv(program.c_str(), argv);
    unsetenv(kFinishedMark);
  }
  return finishedBefore && outcome == PendingOutcome::kNone ? PendingOutcome::kFinished : outcome;
}
