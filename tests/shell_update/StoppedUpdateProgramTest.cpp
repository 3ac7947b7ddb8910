// The real Pelluck of the build in a scratch program folder, stopped with SIGKILL at several of its
// renames as a power cut stops it (and sent SIGTERM at one, as a logout does), then the program
// started again as a user starts it: the folder holds all the old files or all the new ones, and
// Orvane runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/shell_update/RenameTracer.h"
#include "tests/support/WaitUntil.h"
#include "tests/updater/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned long kExecutable = 0100755ul << 16;
constexpr unsigned long kPlainFile = 0100644ul << 16;
constexpr int kOldNotes = 20;
constexpr int kNewNotes = 40;
constexpr char kLibrary[] = "libplatform.so";

std::string NoteName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "notes/n%02d.txt", i);
  return name;
}

// A later build of a program file: the same file with bytes after its end, which the loader never
// reads, so that old and new differ and both run.
std::string Rebuilt(const std::string& bytes) { return bytes + std::string("\0version 9\n", 11); }

// The update: old notes replaced, the platform library, new notes, then both programs.
struct Release {
  std::vector<ZipItem> items;
  std::map<std::string, std::string> newFiles;
};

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

// One program folder as a user has it before the update, with the archive downloaded.
struct Installed {
  ScratchProgram run;
  CatalogueServer server;
  std::map<std::string, std::optional<std::string>> oldFiles;

  Installed(const Release& release, const std::string& archive) {
    run.Install({"Orvane", "Pelluck"}, {"Orvane", "Pelluck", "skin"});
    const std::string folder = run.program.Path();
    // The update replaces the library: a file of the folder, not a link into the build.
    fs::remove(folder + "/" + kLibrary);
    fs::copy_file(std::string(ORV_BIN_DIR) + "/" + kLibrary, folder + "/" + kLibrary);
    fs::create_directories(folder + "/notes");
    for (int i = 0; i < kOldNotes; ++i) WriteFile(run.program.File(NoteName(i)), "old note " + std::to_string(i) + "\n");
    WriteFile(run.program.File("Quenzo.ini"), "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" +
                                                  Gb("广告制作内容访问路径") + "=" + server.ClipBase() + "\n");
    for (const auto& [name, bytes] : release.newFiles) {
      oldFiles[name] = Exists(run.program.File(name)) ? std::optional(ReadFile(run.program.File(name))) : std::nullopt;
    }
    fs::copy_file(archive, run.program.File("softup.rar"));
  }

  // Pelluck as Orvane's hand-over starts it, followed at each file call.
  int RunPelluck(const std::function<TraceAction(const TracedCall&)>& onCall) const {
    return TraceFileCalls({run.program.File("Pelluck")}, run.Environment(), run.program.Path(), onCall);
  }

  // The program proper runs: it holds the folder's lock (which the start takes too, while it ends
  // the moves) and listens on its activation FIFO, which it makes after that.
  bool Running(pid_t child) const {
    if (!HoldsLock(child, run.program.File("Orvane.lock"))) return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run.runtime.Path(), ec)) {
      if (entry.path().extension() == ".activate") return true;
    }
    return false;
  }

  bool InFolder(const std::string& path) const { return path.rfind(run.program.Path() + "/", 0) == 0; }

  // "old", "new", or how the folder mixes them.
  std::string FolderState(const Release& release) const {
    int old = 0, fresh = 0;
    std::string neither;
    for (const auto& [name, bytes] : release.newFiles) {
      const std::string path = run.program.File(name);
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
};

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

}  // namespace

TEST(StoppedUpdateProgram, AfterAStopAtAnyRenameTheFolderIsAllOldOrAllNewAndOrvaneRuns) {
  const Release release = MakeRelease();
  ScratchFolder work;
  const std::string archive = work.File("softup.zip");
  ASSERT_TRUE(WriteZip(archive, release.items));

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
      return gone || installed.Running(child);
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
