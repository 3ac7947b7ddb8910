// The real Pelluck of the build in a scratch program folder, stopped with SIGKILL at several of its
// renames as a power cut stops it (and sent SIGTERM at one, as a logout does), then the program
// started again as a user starts it: the folder holds all the old files or all the new ones, and
// Orvane runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ProgramLock.h"
#include "common/UpdateArchive.h"
#include "platform/base/FileLock.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/shell_update/StoppedRelease.h"
#include "tests/support/WaitUntil.h"
#include "updater/moves/UpdateMoves.h"

namespace {

namespace fs = std::filesystem;
using namespace stopped;

// Where to stop Pelluck: at its first rename in the folder, or at the first that names a file of
// the update (the file's old or new name, or its place in staging); and how.
struct StopPoint {
  std::string what;
  std::string file;  // empty: any
  TraceAction action;
};

bool Names(const TracedCall& call, const std::string& file) {
  const std::string tail = "/" + file;
  auto endsWith = [&](const std::string& path) {
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  return file.empty() || endsWith(call.from) || endsWith(call.to);
}

// Pelluck of the folder started as the hand-over starts it: "" when it ended with status 0 and told no
// failure, else what it did; a Pelluck that tells one (its box waits for ever headless) is killed.
std::string RunPelluckToItsEnd(const Installed& installed, const std::string& errors,
                               const std::function<void(pid_t)>& meanwhile = {}) {
  const pid_t pelluck = StartPelluck(installed.run, {"ORVANE_TRACE=warn"}, errors);
  if (pelluck <= 0) return "Pelluck did not start";
  if (meanwhile) meanwhile(pelluck);
  int status = 0;
  bool ended = false;
  auto refused = [&] { return ReadFile(errors).find("is not installed") != std::string::npos; };
  testwait::Until([&] {
    ended = waitpid(pelluck, &status, WNOHANG) == pelluck;
    return ended || refused();
  });
  if (!ended) {
    kill(pelluck, SIGKILL);
    waitpid(pelluck, nullptr, 0);
  }
  if (refused()) return "Pelluck told a failure:\n" + ReadFile(errors);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "Pelluck ended with status " + std::to_string(status);
  return "";
}

// Waits until the program of the folder that Pelluck started again runs, then ends every copy of it.
bool ProgramStartedAgain(const Installed& installed) {
  const std::string program = installed.run.program.File("Orvane");
  const bool runs = testwait::Until([&] {
    const std::vector<pid_t> found = RunningFrom(program);
    return !found.empty() && Running(installed.run, found.front());
  });
  for (pid_t pid : RunningFrom(program)) kill(pid, SIGTERM);
  testwait::Until([&] { return RunningFrom(program).empty(); });
  return runs;
}

}  // namespace

TEST(StoppedUpdateProgram, AfterAStopAtAnyRenameTheFolderIsAllOldOrAllNewAndOrvaneRuns) {
  const ReleaseArchive made;
  const Release& release = made.release;
  const std::string& archive = made.archive;

  const StopPoint stops[] = {
      {"killed at its first rename", "", TraceAction::kKill},
      {"killed as it renames the program library", kLibrary, TraceAction::kKill},
      {"killed at a file in the middle", NoteName(kOldNotes + kNewNotes / 2), TraceAction::kKill},
      {"killed at the last file", "Pelluck", TraceAction::kKill},
      {"sent SIGTERM at a file in the middle", NoteName(kOldNotes + kNewNotes / 2), TraceAction::kTerminate},
  };
  for (const StopPoint& stop : stops) {
    SCOPED_TRACE(stop.what);
    Installed installed(release, archive);
    bool stopped = false;
    const int status = installed.RunPelluck([&](const TracedCall& call) {
      const bool here = !stopped && call.kind == TracedCall::kRename &&
                        (installed.InFolder(call.from) || installed.InFolder(call.to)) && Names(call, stop.file);
      stopped = stopped || here;
      return here ? stop.action : TraceAction::kGoOn;
    });
    const int signal = stop.action == TraceAction::kKill ? SIGKILL : SIGTERM;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;

    // The user starts the program again.
    const pid_t child = installed.run.Start({"ORVANE_TRACE=error"}, installed.run.cwd.File("stderr.txt"));
    ASSERT_GT(child, 0);
    int ended = 0;
    bool gone = false;
    testwait::Until([&] {
      gone = waitpid(child, &ended, WNOHANG) == child;
      return gone || Running(installed.run, child);
    });
    EXPECT_FALSE(gone) << "Orvane ended with status " << ended << "\n"
                       << ReadFile(installed.run.cwd.File("stderr.txt"));
    const std::string state = installed.FolderState(release);
    EXPECT_TRUE(state == "old" || state == "new") << state;
    EXPECT_FALSE(Exists(installed.run.program.File(".update-staging")));
    if (gone) continue;
    kill(child, SIGTERM);
    ASSERT_TRUE(WaitForEnd(child, ended, std::chrono::seconds(testwait::kLimit)));
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << "status " << ended;
  }
}

// A folder copied or restored after a stop (cp -a, a backup, a new disk) holds every file the
// update needs under new inodes: its own start ends the update there, and the program runs.
TEST(StoppedUpdateProgram, ACopyOfAStoppedFolderStartsAllOldOrAllNew) {
  const ReleaseArchive made;
  const Release& release = made.release;
  const std::string& archive = made.archive;
  const struct {
    const char* what;
    std::size_t move;
  } stops[] = {
      {"after the first move", 0},
      {"after the library's move", kOldNotes},
      {"after the program's move", release.items.size() - 2},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.what);
    Installed installed(release, archive);
    ASSERT_TRUE(installed.StopInstallAfterMove(stop.move));
    ScratchProgram copy;
    fs::copy(installed.run.program.Path(), copy.program.Path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
    fs::remove_all(installed.run.program.Path());

    pid_t child = -1;
    EXPECT_EQ(StartAndWaitRunning(copy, &child), "");
    const std::string state = installed.FolderState(release, copy.program.Path());
    EXPECT_TRUE(state == "old" || state == "new") << state;
    EXPECT_FALSE(Exists(copy.program.File(".update-staging")));
    if (child > 0) {
      EXPECT_EQ(EndProgram(child), 0);
    }
  }
}

// Pelluck started again after its install was stopped: its start ends the moves, and the update it
// was started for is the one now installed, so the program starts again with no failure told.
TEST(StoppedUpdateProgram, PelluckStartedAgainAfterAStopRestartsTheProgramWithoutAFailure) {
  const ReleaseArchive made;
  const Release& release = made.release;
  const std::string& archive = made.archive;
  Installed installed(release, archive);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));

  EXPECT_EQ(RunPelluckToItsEnd(installed, made.work.File("pelluck.txt")), "");
  EXPECT_EQ(installed.FolderState(release), "new");
  EXPECT_FALSE(Exists(installed.run.program.File("softup.rar")));
  EXPECT_FALSE(Exists(installed.run.program.File(".update-staging")));
  EXPECT_TRUE(ProgramStartedAgain(installed)) << "the program was not started again";
}

// Pelluck started again after the update it was handed was used, its archive and staging gone: its
// own run was stopped once the note was removed, a start of the program ended the moves, or a start
// ends them while Pelluck waits for it. It tells no failure and starts the program again.
TEST(StoppedUpdateProgram, PelluckStartedAgainAfterTheUpdateWasUsedTellsNothing) {
  const ReleaseArchive made;
  const Release& release = made.release;
  const std::string& archive = made.archive;
  FileLock recovering;
  const struct {
    const char* what;
    std::function<void(const Installed&)> before;
    std::function<void(const Installed&, pid_t)> meanwhile;  // while Pelluck starts again
  } cases[] = {
      {"its own run stopped once the note was removed",
       [](const Installed& installed) {
         bool stopped = false;
         const int status = installed.RunPelluck([&](const TracedCall& call) {
           stopped =
               stopped || (call.kind == TracedCall::kUnlink && EndsWith(call.from, "/.update-staging/moves"));
           return stopped ? TraceAction::kKill : TraceAction::kGoOn;
         });
         ASSERT_TRUE(stopped && WIFSIGNALED(status)) << "status " << status;
         ASSERT_TRUE(Exists(installed.run.program.File(".update-staging")));
       },
       {}},
      {"a start of the program ended the moves",
       [](const Installed& installed) {
         ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
         pid_t child = -1;
         ASSERT_EQ(StartAndWaitRunning(installed.run, &child), "");
         EXPECT_EQ(EndProgram(child), 0);
       },
       {}},
      {"a start ends the moves while Pelluck waits for it",
       [&](const Installed& installed) {
         ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
         ASSERT_EQ(recovering.TryLock(installed.run.program.File(kProgramLockName)), FileLock::kTaken);
       },
       [&](const Installed& installed, pid_t pelluck) {
         EXPECT_TRUE(
             testwait::Until([&] { return HasOpen(pelluck, installed.run.program.File(kProgramLockName)); }));
         std::string why;
         EXPECT_EQ(UpdateMoves(installed.run.program.Path()).Recover(&why), UpdateMoves::Outcome::kFinished)
             << why;
         recovering.Unlock();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Installed installed(release, archive);
    ASSERT_TRUE(installed.HandOver());
    c.before(installed);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string errors = made.work.File("pelluck.txt");
    EXPECT_EQ(RunPelluckToItsEnd(installed, errors,
                                 c.meanwhile ? [&](pid_t pelluck) { c.meanwhile(installed, pelluck); }
                                             : std::function<void(pid_t)>()),
              "");
    EXPECT_EQ(installed.FolderState(release), "new");
    EXPECT_FALSE(Exists(installed.run.program.File("softup.rar")));
    EXPECT_FALSE(Exists(installed.run.program.File(".update-staging")));
    EXPECT_FALSE(Exists(installed.run.program.File(kHandOverMarkName)));
    EXPECT_TRUE(ProgramStartedAgain(installed)) << "the program was not started again";
  }
}
