// Runs a program under ptrace and stops it at its renames, as a power cut or a logout would meet
// it: after each rename, link, unlink or open of its main thread that succeeded, the test decides
// whether the program goes on, is killed with SIGKILL there, or is sent SIGTERM.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TracedCall {
  enum Kind { kRename, kUnlink, kOpen } kind;
  std::string from;  // absolute, as the call named it; the removed or opened name for an unlink or an open
  std::string to;    // absolute; empty for an unlink
};

enum class TraceAction { kGoOn, kKill, kTerminate };

// Starts argv[0] (a path) with the environment in the folder cwd and follows its main thread to
// the end; the wait status of its end, or -1 when it could not start.
int TraceFileCalls(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& cwd, const std::function<TraceAction(const TracedCall&)>& onCall);
