// An update of the real programs in a scratch program folder, and the ways the tests stop it: a
// release whose every file differs from the build's (old notes replaced, the platform library, new
// notes, both programs), the folder as a user has it with the archive downloaded, and what the folder
// holds afterwards.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_update/RenameTracer.h"
#include "tests/updater/ZipBuilder.h"

namespace stopped {

constexpr int kOldNotes = 20;
constexpr int kNewNotes = 40;
constexpr char kLibrary[] = "libplatform.so";

std::string NoteName(int i);

struct Release {
  std::vector<ZipItem> items;
  std::map<std::string, std::string> newFiles;
};

Release MakeRelease();

// The release with its archive, written into a scratch folder of its own.
struct ReleaseArchive {
  Release release = MakeRelease();
  ScratchFolder work;
  std::string archive = work.File("softup.zip");
  ReleaseArchive();
};

// One program folder as a user has it before the update, with the archive downloaded.
struct Installed {
  ScratchProgram run;
  CatalogueServer server;
  std::map<std::string, std::optional<std::string>> oldFiles;

  Installed(const Release& release, const std::string& archive);

  // Pelluck as Orvane's hand-over starts it, followed at each file call.
  int RunPelluck(const std::function<TraceAction(const TracedCall&)>& onCall,
                 const std::vector<std::string>& environment = {}) const;
  // The installer of the build run over the folder in a child process that is killed with SIGKILL
  // once the given move is made, as a power cut ends it: true when it was stopped there.
  bool StopInstallAfterMove(std::size_t move) const;
  // After a stop past the library's move: staging loses an old file the exchanges left there and a
  // new file not yet moved, so the moves can be neither finished nor rolled back.
  void LoseStagedFiles() const;

  // The hand-over of the downloaded archive as the program makes it, but with the updater left for
  // the test to start: true when the hand-over went through.
  bool HandOver() const;

  bool InFolder(const std::string& path) const;
  // "old", "new", or how the folder mixes them; of the given copy of the folder when one is named.
  std::string FolderState(const Release& release, const std::string& folder = "") const;
};

// The staging of the folder's owner as another user meets it while this lives: as root the
// programs run as nobody (through the launcher), who may not look into the updater's 0700 staging;
// run as any other user, the staging is closed to its owner as well.
class OthersStaging {
 public:
  explicit OthersStaging(const ScratchProgram& run);
  ~OthersStaging();
  OthersStaging(const OthersStaging&) = delete;
  OthersStaging& operator=(const OthersStaging&) = delete;

  // The words that start a program as that user, before its path; none when the test is that user.
  const std::vector<std::string>& Launcher() const { return launcher_; }

 private:
  std::string staging_;
  std::vector<std::string> launcher_;
};

// Pelluck of the folder started as a user starts it, with the variables added to its environment and
// its error output into the file; -1 when it did not start.
pid_t StartPelluck(const ScratchProgram& run, const std::vector<std::string>& environment,
                   const std::string& errorFile);
// The program proper runs: it holds the folder's lock (which the start takes too, while it ends the
// moves) and listens on its activation FIFO, which it makes after that.
bool Running(const ScratchProgram& run, pid_t child);
// The processes that run a program file of the folder.
std::vector<pid_t> RunningFrom(const std::string& program);
bool EndsWith(const std::string& text, const std::string& tail);
// Whether the process has the file open.
bool HasOpen(pid_t pid, const std::string& path);
// Whether the process has the program proper, libOrvane.so, loaded.
bool LoadedProgram(pid_t child);

// Starts the program of `run` as a user starts it and waits until it runs or ends: "" when it
// runs (*child is then its id), else why not with what it wrote on standard error.
std::string StartAndWaitRunning(const ScratchProgram& run, pid_t* child);
// Ends a running program with SIGTERM, as a logout does; its wait status.
int EndProgram(pid_t child);

}  // namespace stopped
