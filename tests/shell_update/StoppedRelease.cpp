/*
 * Builds the release and the scratch install that the update tests share, and gives them ways to
 * stop the update and inspect the result. MakeRelease makes zip items that each differ from the
 * folder's files, and ReleaseArchive zips them. Installed prepares a folder with old notes, its
 * own copy of the library, settings and softup.rar, and records each release file's content
 * beforehand so that FolderState can classify the folder later. StopInstallAfterMove runs the
 * build's installer in a child that is killed at a given move. The /proc helpers tell whether a
 * started process holds the lock, has a file open or has libOrvane.so loaded.
 */
#include "tests/shell_update/StoppedRelease.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "programupdate/UpdateHandOver.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"
#include "updater/UpdateInstaller.h"
#include "webdata/UpdateCrypto.h"

namespace stopped {

namespace fs = std::filesystem;

namespace {

// Zip external attributes carry the Unix mode in their upper 16 bits. 0100755 is a regular file
// with rwxr-xr-x.
constexpr unsigned long kExecutable = 0100755ul << 16;
constexpr unsigned long kPlainFile = 0100644ul << 16;

// A later build of a program file: the same file with bytes after its end, which the loader never
// reads, so that old and new differ and both run.
std::string Rebuilt(const std::string& bytes) { return bytes + std::string("\0version 9\n", 11); }

}  // namespace

// Two digits, zero-padded: 7 gives "notes/n07.txt", so the old notes are n00 to n19 and the new
// ones n20 to n59.
std::string NoteName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "notes/n%02d.txt", i);
  return name;
}

// Items keep this order (old notes, library, new notes, both programs), while newFiles is sorted
// by name.
Release MakeRelease() {
  Release release;
  auto add = [&](const std::string& name, const std::string& bytes, unsigned long mode) {
    release.items.emplace_back(name, bytes, 3, mode);
    release.newFiles[name] = bytes;
  };
  for (int i = 0; i < kOldNotes; ++i) add(NoteName(i), "new note " + std::to_string(i) + "\n", kPlainFile);
  add(kLibrary, Rebuilt(ReadFile(std::string(ORV_BIN_DIR) + "/" + kLibrary)), kExecutable);
  for (int i = kOldNotes; i < kOldNotes + kNewNotes; ++i) {
    add(NoteName(i), "new note " + std::to_string(i) + "\n", kPlainFile);
  }
  for (const char* program : {"Orvane", "Pelluck"}) {
    add(program, Rebuilt(ReadFile(std::string(ORV_BIN_DIR) + "/" + program)), kExecutable);
  }
  return release;
}

ReleaseArchive::ReleaseArchive() { EXPECT_TRUE(WriteZip(archive, release.items)); }

Installed::Installed(const Release& release, const std::string& archive) {
  run.Install({"Orvane", "Pelluck"}, {"Orvane", "Pelluck", "skin"});
  const std::string folder = run.program.Path();
  // The update replaces the library: a file of the folder, not a link into the build.
  fs::remove(folder + "/" + kLibrary);
  fs::copy_file(std::string(ORV_BIN_DIR) + "/" + kLibrary, folder + "/" + kLibrary);
  fs::create_directories(folder + "/notes");
  // The old notes say "old note i", the release's say "new note i", so each old note differs from
  // its new one.
  for (int i = 0; i < kOldNotes; ++i) WriteFile(run.program.File(NoteName(i)), "old note " + std::to_string(i) + "\n");
  WriteFile(run.program.File("Quenzo.ini"), "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" +
                                                Gb("广告制作内容访问路径") + "=" + server.ClipBase() + "\n");
  // A release file absent from the folder, such as each new note, is recorded as nullopt, so
  // FolderState counts it as old while it is still missing.
  for (const auto& [name, bytes] : release.newFiles) {
    oldFiles[name] = Exists(run.program.File(name)) ? std::optional(ReadFile(run.program.File(name))) : std::nullopt;
  }
  fs::copy_file(archive, run.program.File("softup.rar"));
}

int Installed::RunPelluck(const std::function<TraceAction(const TracedCall&)>& onCall,
                          const std::vector<std::string>& environment) const {
  // Unlike StartPelluck, this runs with the program folder as the working folder.
  return TraceFileCalls({run.program.File("Pelluck")}, run.Environment(environment), run.program.Path(), onCall);
}

// A non-root user closes the staging to everyone with mode 0, and the destructor gives back 0700.
// Root reads anything, so its programs run as uid 65534 through setpriv instead. The program and
// working folders are opened to 0755 so that user reaches them but not the 0700 staging; nothing
// is restored in that case.
OthersStaging::OthersStaging(const ScratchProgram& run) : staging_(run.program.File(".update-staging")) {
  if (geteuid() != 0) {
    chmod(staging_.c_str(), 0);
    return;
  }
  // Nobody reaches the program and its working folder, not the staging.
  for (const ScratchFolder* folder : {&run.program, &run.cwd}) chmod(folder->Path().c_str(), 0755);
  launcher_ = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

OthersStaging::~OthersStaging() {
  if (launcher_.empty()) chmod(staging_.c_str(), 0700);
}

pid_t StartPelluck(const ScratchProgram& run, const std::vector<std::string>& environment,
                   const std::string& errorFile) {
  std::vector<std::string> env = run.Environment(environment);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = run.program.File("Pelluck");
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child changes to run.cwd and its standard error is truncated into errorFile. The caller
  // must wait for the child.
  posix_spawn_file_actions_addchdir_np(&actions, run.cwd.Path().c_str());
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

bool Installed::StopInstallAfterMove(std::size_t move) const {
  // Flushing first keeps buffered output from being written by both processes. The result is true
  // only when the child died of SIGKILL, so an install that finishes before the given move reaches
  // _exit(0) and gives false.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    UpdateInstaller installer(run.program.Path());
    installer.SetMoveHook([move](std::size_t done) {
      if (done == move) raise(SIGKILL);
    });
    installer.Install("softup.rar");
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void Installed::LoseStagedFiles() const {
  const std::string staged = run.program.File(".update-staging/files/");
  fs::remove(staged + NoteName(0));
  fs::remove(staged + "Pelluck");
}

bool Installed::HandOver() const {
  const HandOverServices leftToTheTest{[] { return false; }, [](const std::string&) { return true; }, [] {}};
  return HandOverToUpdater(run.program.Path(), Sha256HexOfFile(run.program.File("softup.rar")),
                           leftToTheTest) == HandOverResult::kStarted;
}

// The trailing slash keeps the folder itself, and siblings such as "<folder>2/x", from counting.
bool Installed::InFolder(const std::string& path) const { return path.rfind(run.program.Path() + "/", 0) == 0; }

// Each release file counts as old when it equals the content recorded before, and as fresh when it
// equals the release's bytes; Rebuilt and the note texts keep the two apart. "old" or "new" needs
// all 63 files, and anything else lists each file that is neither or is missing.
std::string Installed::FolderState(const Release& release, const std::string& folder) const {
  const std::string where = folder.empty() ? run.program.Path() : folder;
  int old = 0, fresh = 0;
  std::string neither;
  for (const auto& [name, bytes] : release.newFiles) {
    const std::string path = where + "/" + name;
    const std::optional<std::string> now = Exists(path) ? std::optional(ReadFile(path)) : std::nullopt;
    if (now == oldFiles.at(name)) ++old;
    if (now == bytes) ++fresh;
    if (now != oldFiles.at(name) && now != bytes) neither += " " + name + (now ? " is neither" : " is missing");
  }
  const int all = static_cast<int>(release.newFiles.size());
  if (old == all) return "old";
  if (fresh == all) return "new";
  return "mixed: " + std::to_string(old) + " old, " + std::to_string(fresh) + " new;" + neither;
}

bool Running(const ScratchProgram& run, pid_t child) {
  // Both are needed: the lock alone is also held by a start while it ends the moves.
  if (!HoldsLock(child, run.program.File("Orvane.lock"))) return false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(run.runtime.Path(), ec)) {
    if (entry.path().extension() == ".activate") return true;
  }
  return false;
}

std::vector<pid_t> RunningFrom(const std::string& program) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    // Processes whose exe link cannot be read, such as other users' processes or ones already
    // gone, are skipped through ec. The comparison is exact, so the program path must be absolute.
    if (fs::read_symlink(entry.path() / "exe", ec) == program && !ec) found.push_back(std::stoi(name));
  }
  return found;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool HasOpen(pid_t pid, const std::string& path) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    if (fs::read_symlink(fd.path(), ec) == path) return true;
  }
  return false;
}

bool LoadedProgram(pid_t child) {
  return ReadFile("/proc/" + std::to_string(child) + "/maps").find("/libOrvane.so") != std::string::npos;
}

std::string StartAndWaitRunning(const ScratchProgram& run, pid_t* child) {
  const std::string errors = run.cwd.File("stderr.txt");
  *child = run.Start({"ORVANE_TRACE=error"}, errors);
  if (*child <= 0) return "Orvane did not start";
  int status = 0;
  bool gone = false;
  testwait::Until([&] {
    gone = waitpid(*child, &status, WNOHANG) == *child;
    return gone || Running(run, *child);
  });
  // Running is checked again because Until may have given up at its limit.
  if (!gone && Running(run, *child)) return "";
  if (!gone) return "Orvane did not come to run:\n" + ReadFile(errors);
  *child = -1;
  return "Orvane ended with status " + std::to_string(status) + "\n" + ReadFile(errors);
}

int EndProgram(pid_t child) {
  kill(child, SIGTERM);
  int status = -1;
  // A program still there after testwait::kLimit seconds is killed with SIGKILL and reaped, and
  // that status is returned.
  if (!WaitForEnd(child, status, std::chrono::seconds(testwait::kLimit))) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  return status;
}

}  // namespace stopped
