// The start of the real Orvane over a folder whose update was stopped in its moves, in the cases
// around the recovery itself: another process recovering the folder at the same time, staging that
// can be neither finished nor rolled back, and SIGTERM while the start reads the note.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ProgramLock.h"
#include "platform/base/FileLock.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/shell_update/StoppedRelease.h"
#include "tests/support/WaitUntil.h"
#include "updater/moves/UpdateMoves.h"

namespace {

namespace fs = std::filesystem;
using namespace stopped;

// The environment of a start under the tracer. LeakSanitizer cannot look at a process under ptrace:
// the start's leaks are the other tests' to find.
std::vector<std::string> TracedEnvironment(const ScratchProgram& run) {
  std::vector<std::string> environment = run.Environment();
  for (std::string& variable : environment) {
    if (variable.rfind("ASAN_OPTIONS=", 0) == 0) variable += ":detect_leaks=0";
  }
  return environment;
}

// Orvane of the folder started under the tracer (through the launcher's words when there are any),
// its error output into the file; a start that opens the program proper is killed there.
struct TracedStart {
  int status = -1;
  bool openedProgram = false;
};

TracedStart TraceStart(const Installed& installed, const std::string& errors,
                       const std::function<TraceAction(const TracedCall&)>& onCall,
                       const std::vector<std::string>& launcher = {}) {
  TracedStart start;
  std::vector<std::string> words = {"/bin/sh", "-c", "errors=$1; shift; exec \"$@\" 2>\"$errors\"", "sh",
                                    errors};
  words.insert(words.end(), launcher.begin(), launcher.end());
  words.push_back(installed.run.program.File("Orvane"));
  start.status = TraceFileCalls(words, TracedEnvironment(installed.run), installed.run.cwd.Path(),
                                [&](const TracedCall& call) {
                                  if (call.kind == TracedCall::kOpen && EndsWith(call.from, "/libOrvane.so")) {
                                    start.openedProgram = true;
                                    return TraceAction::kKill;
                                  }
                                  return onCall(call);
                                });
  return start;
}

class RecoveringStart : public ::testing::Test {
 protected:
  const ReleaseArchive made_;
  const Release& release_ = made_.release;
  const std::string& archive_ = made_.archive;
};

}  // namespace

// A second start while another process ends the moves (shown here by the test holding the folder's
// lock while it recovers): the start waits for the lock, looks again and runs the folder as the
// recovery left it, never a mix.
TEST_F(RecoveringStart, ASecondStartWaitsForTheRecoveryUnderWay) {
  Installed installed(release_, archive_);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
  const std::string lockFile = installed.run.program.File(kProgramLockName);
  FileLock recovering;
  ASSERT_EQ(recovering.TryLock(lockFile), FileLock::kTaken);

  const std::string errors = installed.run.cwd.File("stderr.txt");
  const pid_t child = installed.run.Start({"ORVANE_TRACE=error"}, errors);
  ASSERT_GT(child, 0);
  int status = 0;
  bool gone = false;
  testwait::Until([&] {
    gone = waitpid(child, &status, WNOHANG) == child;
    return gone || LoadedProgram(child) || HasOpen(child, lockFile);
  });
  EXPECT_FALSE(gone) << "status " << status << "\n" << ReadFile(errors);
  EXPECT_FALSE(!gone && LoadedProgram(child)) << "the start ran past the recovery under way";

  std::string why;
  EXPECT_EQ(UpdateMoves(installed.run.program.Path()).Recover(&why), UpdateMoves::Outcome::kFinished) << why;
  recovering.Unlock();
  if (!gone) {
    EXPECT_TRUE(testwait::Until([&] { return Running(installed.run, child); })) << ReadFile(errors);
    EXPECT_EQ(EndProgram(child), 0);
  }
  EXPECT_EQ(installed.FolderState(release_), "new");
  EXPECT_FALSE(Exists(installed.run.program.File(".update-staging")));
}

// A lock kept by another process through the whole wait: the start gives up, says so naming the
// folder, ends with a failure status and loads nothing; the folder stays as the holder has it.
TEST_F(RecoveringStart, ALockHeldThroughTheWholeWaitLoadsNothing) {
  Installed installed(release_, archive_);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
  const std::string mixed = installed.FolderState(release_);
  FileLock updating;
  ASSERT_EQ(updating.TryLock(installed.run.program.File(kProgramLockName)), FileLock::kTaken);

  const std::string errors = installed.run.cwd.File("stderr.txt");
  const TracedStart start = TraceStart(installed, errors, [](const TracedCall&) { return TraceAction::kGoOn; });
  EXPECT_FALSE(start.openedProgram) << "the program proper was loaded while another process updates the folder";
  EXPECT_TRUE(WIFEXITED(start.status) && WEXITSTATUS(start.status) == 1) << "status " << start.status << "\n"
                                                                         << ReadFile(errors);
  const std::string said = ReadFile(errors);
  EXPECT_NE(said.find(installed.run.program.Path()), std::string::npos) << said;
  EXPECT_NE(said.find("held the folder's lock"), std::string::npos) << said;
  EXPECT_EQ(installed.FolderState(release_), mixed) << "the start moved files under another process's lock";
  EXPECT_TRUE(Exists(installed.run.program.File(".update-staging/moves")));
}

// Staging that holds neither every new file nor every old one: the start says so, names the folder,
// ends with a failure status and never loads the program proper over the mix.
TEST_F(RecoveringStart, StagingThatCannotBeEndedLoadsNothing) {
  Installed installed(release_, archive_);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
  installed.LoseStagedFiles();
  const std::string mixed = installed.FolderState(release_);
  ASSERT_NE(mixed.rfind("mixed", 0), std::string::npos);

  const std::string errors = installed.run.cwd.File("stderr.txt");
  const TracedStart start = TraceStart(installed, errors, [](const TracedCall&) { return TraceAction::kGoOn; });
  EXPECT_FALSE(start.openedProgram) << "the program proper was loaded over a mixed folder";
  EXPECT_TRUE(WIFEXITED(start.status) && WEXITSTATUS(start.status) != 0) << "status " << start.status << "\n"
                                                                          << ReadFile(errors);
  EXPECT_NE(ReadFile(errors).find(installed.run.program.Path()), std::string::npos) << ReadFile(errors);
  EXPECT_EQ(installed.FolderState(release_), mixed);
  EXPECT_TRUE(Exists(installed.run.program.File(".update-staging/moves")));
}

// The system's cairo broken (a file that does not load, found first through the library path): the
// start still runs, since it opens the box's libraries only to show the box, and where they do not
// load it tells on standard error, naming the folder and why no box shows, and ends with status 1.
TEST_F(RecoveringStart, BoxLibrariesThatDoNotLoadStillLetTheStartTell) {
  Installed installed(release_, archive_);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
  installed.LoseStagedFiles();
  const ScratchFolder broken;
  WriteFile(broken.File("libcairo.so.2"), "");
  const std::string errors = installed.run.cwd.File("stderr.txt");
  const pid_t child = installed.run.Start({"LD_LIBRARY_PATH=" + broken.Path()}, errors);
  ASSERT_GT(child, 0);
  int status = -1;
  ASSERT_TRUE(WaitForEnd(child, status, std::chrono::seconds(testwait::kLimit)));
  const std::string said = ReadFile(errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << "\n" << said;
  EXPECT_NE(said.find(installed.run.program.Path()), std::string::npos) << said;
  EXPECT_NE(said.find("no box shows why: " + broken.File("libcairo.so.2")), std::string::npos) << said;
}

// The owner's stopped update, whose staging the user who starts the program may not read (the
// updater makes it 0700): taken for no update, it would load the new program proper over old
// libraries. The start loads nothing, names the folder and ends with status 1; nothing is moved.
TEST_F(RecoveringStart, StagingAnotherUserMayNotReadLoadsNothing) {
  Installed installed(release_, archive_);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
  const std::string mixed = installed.FolderState(release_);
  const std::string errors = installed.run.cwd.File("stderr.txt");
  TracedStart start;
  {
    const OthersStaging others(installed.run);
    start = TraceStart(
        installed, errors, [](const TracedCall&) { return TraceAction::kGoOn; }, others.Launcher());
  }
  EXPECT_FALSE(start.openedProgram) << "the program proper was loaded over another user's update";
  EXPECT_TRUE(WIFEXITED(start.status) && WEXITSTATUS(start.status) == 1) << "status " << start.status << "\n"
                                                                         << ReadFile(errors);
  EXPECT_NE(ReadFile(errors).find(installed.run.program.Path()), std::string::npos) << ReadFile(errors);
  EXPECT_EQ(installed.FolderState(release_), mixed);
  EXPECT_TRUE(Exists(installed.run.program.File(".update-staging/moves")));
}

// SIGTERM while the start reads the note and checks what staging holds ends it at once: nothing is
// moved after it. Only the moves themselves hold it back.
TEST_F(RecoveringStart, SigtermWhileTheNoteIsReadEndsTheStartAtOnce) {
  Installed installed(release_, archive_);
  ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
  const std::string mixed = installed.FolderState(release_);
  bool sent = false, movedAfter = false;
  const TracedStart start = TraceStart(installed, installed.run.cwd.File("stderr.txt"), [&](const TracedCall& call) {
    if (sent && call.kind != TracedCall::kOpen && installed.InFolder(call.from)) movedAfter = true;
    if (sent || call.kind != TracedCall::kOpen || !EndsWith(call.from, "/.update-staging/moves")) {
      return TraceAction::kGoOn;
    }
    sent = true;
    return TraceAction::kTerminate;
  });
  ASSERT_TRUE(sent) << "the start never read the note";
  EXPECT_TRUE(WIFSIGNALED(start.status) && WTERMSIG(start.status) == SIGTERM) << "status " << start.status;
  EXPECT_FALSE(movedAfter) << "the start went on moving files after SIGTERM";
  EXPECT_FALSE(start.openedProgram);
  EXPECT_EQ(installed.FolderState(release_), mixed);
}
