/*
 * Builds the setpriv launcher that starts the program as nobody: it first gives the run's folders
 * to nobody, then proves with a trial run under the same launcher that nobody can reach the
 * program. RunsToTheEnd passes its words through sh.
 */
#include "tests/shell_app/UnprivilegedRun.h"

#include <unistd.h>

#include <cstdlib>

namespace {

// Used as both the user id and the group id.
constexpr uid_t kNobody = 65534;

// Quotes a word for sh.
std::string Quoted(const std::string& word) {
  std::string out = "'";
  // Each single quote closes the quote, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool RunsToTheEnd(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& w : words) command += Quoted(w) + " ";
  // std::system returns 0 only when the shell ran and the command exited 0; all output is thrown
  // away.
  return std::system((command + ">/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> StartAsNobody(ScratchProgram& run, bool programFolderWritable, std::string* why) {
  if (geteuid() != 0) {
    *why = "only root can start the program as another user";
    return {};
  }
  const std::string uid = std::to_string(kNobody);
  std::vector<std::string> launcher = {"setpriv", "--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--"};
  std::vector<const ScratchFolder*> owned = {&run.home, &run.cache, &run.runtime, &run.cwd};
  if (programFolderWritable) owned.push_back(&run.program);
  for (const ScratchFolder* f : owned) {
    if (chown(f->Path().c_str(), kNobody, kNobody) != 0) {
      *why = "the run's folders cannot be given to nobody";
      return {};
    }
  }
  std::vector<std::string> reads = launcher;
  // Checks that nobody can run the program before the real start, so a failure is reported here
  // instead of appearing later as an exec error.
  reads.insert(reads.end(), {"test", "-x", run.program.File("Orvane")});
  if (!RunsToTheEnd(reads)) {
    *why = "nobody cannot run the program (setpriv missing, or a folder on its path is closed to it)";
    return {};
  }
  return launcher;
}
