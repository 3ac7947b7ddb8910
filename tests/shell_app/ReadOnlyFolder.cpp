#include "tests/shell_app/ReadOnlyFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "tests/shell_app/UnprivilegedRun.h"

namespace {

// The launcher's words, then a probe: whether a file can be made in the folder.
std::vector<std::string> WithProbe(std::vector<std::string> launcher, const std::string& folder) {
  launcher.insert(launcher.end(), {"sh", "-c", "! ( : > \"$0/.read-only-probe\" )", folder});
  return launcher;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(ScratchProgram& run) : run_(run) {
  if (geteuid() != 0) {
    modeChanged_ = chmod(run_.program.Path().c_str(), 0555) == 0;
    ready_ = modeChanged_ && RunsToTheEnd(WithProbe({}, run_.program.Path()));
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
  if (RunsToTheEnd(WithProbe(launcher_, run_.program.Path()))) return true;
  launcher_.clear();
  return false;
}

// The program as nobody on a folder whose mode takes no writes.
bool ReadOnlyFolder::TryUnprivilegedUser() {
  std::string why;
  launcher_ = StartAsNobody(run_, false, &why);
  if (launcher_.empty()) return false;
  modeChanged_ = chmod(run_.program.Path().c_str(), 0555) == 0;
  if (modeChanged_ && RunsToTheEnd(WithProbe(launcher_, run_.program.Path()))) return true;
  launcher_.clear();
  return false;
}
