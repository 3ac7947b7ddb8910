#include "tests/shell_app/ReadOnlyFolder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Quotes a word for sh.
std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the words; true when they ran and exited 0.
bool Runs(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& w : words) command += Quoted(w) + " ";
  return std::system((command + ">/dev/null 2>&1").c_str()) == 0;
}

// The launcher's words, then a probe: whether a file can be made in the folder.
std::vector<std::string> WithProbe(std::vector<std::string> launcher, const std::string& folder) {
  launcher.insert(launcher.end(), {"sh", "-c", "! ( : > \"$0/.read-only-probe\" )", folder});
  return launcher;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(ScratchProgram& run) : run_(run) {
  if (geteuid() != 0) {
    modeChanged_ = chmod(run_.program.Path().c_str(), 0555) == 0;
    ready_ = modeChanged_ && Runs(WithProbe({}, run_.program.Path()));
    if (!ready_) why_ = "the folder's mode does not stop this user's writes";
    return;
  }
  ready_ = TryMountNamespace() || TryUnprivilegedUser();
  if (!ready_) {
    why_ = "as root, neither a private mount namespace (unshare) nor the user nobody (setpriv) can be used "
           "to make the program folder read-only";
  }
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (modeChanged_) chmod(run_.program.Path().c_str(), 0700);
}

// unshare's own mount namespace: the folder bound over itself, read-only, before the program runs.
bool ReadOnlyFolder::TryMountNamespace() {
  const std::string script = "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"";
  launcher_ = {"unshare", "--mount", "--propagation", "private", "--", "sh", "-c", script, run_.program.Path()};
  if (Runs(WithProbe(launcher_, run_.program.Path()))) return true;
  launcher_.clear();
  return false;
}

// The program as nobody: the folders it writes to outside its program folder become nobody's.
bool ReadOnlyFolder::TryUnprivilegedUser() {
  const std::string uid = std::to_string(kNobody);
  launcher_ = {"setpriv", "--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--"};
  for (const ScratchFolder* f : {&run_.home, &run_.cache, &run_.runtime, &run_.cwd}) {
    if (chown(f->Path().c_str(), kNobody, kNobody) != 0) {
      launcher_.clear();
      return false;
    }
  }
  modeChanged_ = chmod(run_.program.Path().c_str(), 0555) == 0;
  std::vector<std::string> reads = launcher_;
  reads.insert(reads.end(), {"test", "-x", run_.program.File("Orvane")});
  if (modeChanged_ && Runs(reads) && Runs(WithProbe(launcher_, run_.program.Path()))) return true;
  launcher_.clear();
  return false;
}
