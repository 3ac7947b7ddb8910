/*
 * Follows a child under ptrace from system call to system call and reports each listed file call
 * that succeeded. TraceFileCalls forks a child that asks to be traced and stops itself before
 * execve, then sets the options. At each call's entry, CallAtEntry matches the number against
 * kCalls and reads the paths out of the child's memory, keeping the call pending. At the exit, a
 * call that did not fail goes to onCall, whose answer lets the child go on or sends it SIGKILL or
 * SIGTERM. Other signals are handed back to the child on its next step.
 */
#include "tests/shell_update/RenameTracer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace {

// The calls followed: (number, argument of the first path's folder or -1, first path, second
// folder, second path); a folder argument of -1 means the current folder.
struct CallShape {
  long number;
  TracedCall::Kind kind;
  // These are indices into the call's arguments. For renameat(olddirfd, oldpath, newdirfd,
  // newpath) they are 0, 1, 2, 3. A folder index of -1 resolves against the current folder, and a
  // toPath of -1 means the call names only one path.
  int fromDir, fromPath, toDir, toPath;
};

// The #ifdef entries exist only on architectures that still have the old calls. A link is reported
// as kRename, and an open with any flags, creating ones included, is reported as kOpen.
constexpr CallShape kCalls[] = {
#ifdef SYS_rename
    {SYS_rename, TracedCall::kRename, -1, 0, -1, 1},
#endif
#ifdef SYS_link
    {SYS_link, TracedCall::kRename, -1, 0, -1, 1},
#endif
#ifdef SYS_unlink
    {SYS_unlink, TracedCall::kUnlink, -1, 0, -1, -1},
#endif
#ifdef SYS_open
    {SYS_open, TracedCall::kOpen, -1, 0, -1, -1},
#endif
    {SYS_openat, TracedCall::kOpen, 0, 1, -1, -1},
    {SYS_renameat, TracedCall::kRename, 0, 1, 2, 3},
    {SYS_renameat2, TracedCall::kRename, 0, 1, 2, 3},
    {SYS_linkat, TracedCall::kRename, 0, 1, 2, 3},
    {SYS_unlinkat, TracedCall::kUnlink, 0, 1, -1, -1},
};

// Reads 256 bytes a step until a NUL or 4096 bytes. A read that fails, for example past the end of
// a mapping, ends the string with what was read so far.
std::string ReadString(pid_t pid, std::uint64_t address) {
  std::string text;
  char chunk[256];
  while (text.size() < 4096) {
    iovec local{chunk, sizeof chunk};
    iovec remote{reinterpret_cast<void*>(address + text.size()), sizeof chunk};
    const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] == '\0') return text;
      text += chunk[i];
    }
  }
  return text;
}

// The path a call names, made absolute with the folder it is relative to.
std::string CallPath(pid_t pid, const std::uint64_t* args, int dirArg, int pathArg) {
  const std::string path = ReadString(pid, args[pathArg]);
  if (!path.empty() && path[0] == '/') return path;
  const int dirFd = dirArg < 0 ? AT_FDCWD : static_cast<int>(args[dirArg]);
  // A relative path is resolved through /proc at the call's entry: openat(5, "notes/n01.txt") with
  // fd 5 on /tmp/x gives /tmp/x/notes/n01.txt after lexically_normal.
  const std::string base = "/proc/" + std::to_string(pid) + (dirFd == AT_FDCWD ? "/cwd" : "/fd/" + std::to_string(dirFd));
  std::error_code ec;
  return (std::filesystem::read_symlink(base, ec) / path).lexically_normal().string();
}

// Paths must be read at the entry, because the exit stop reports only the result. A number not in
// kCalls gives nullopt, and that call's exit is passed over.
std::optional<TracedCall> CallAtEntry(pid_t pid, const __ptrace_syscall_info& info) {
  for (const CallShape& shape : kCalls) {
    if (static_cast<long>(info.entry.nr) != shape.number) continue;
    const std::uint64_t* args = info.entry.args;
    TracedCall call{shape.kind, CallPath(pid, args, shape.fromDir, shape.fromPath), ""};
    if (shape.toPath >= 0) call.to = CallPath(pid, args, shape.toDir, shape.toPath);
    return call;
  }
  return std::nullopt;
}

}  // namespace

int TraceFileCalls(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& cwd, const std::function<TraceAction(const TracedCall&)>& onCall) {
  std::vector<std::string> words = argv, variables = environment;
  std::vector<char*> argp, envp;
  for (std::string& w : words) argp.push_back(w.data());
  argp.push_back(nullptr);
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Only calls that are safe after a fork of a threaded program.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || chdir(cwd.c_str()) != 0) _exit(126);
    // The stop lets the parent set its options before execve runs, so the exec itself is already
    // seen as an event stop.
    raise(SIGSTOP);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return -1;
  // TRACESYSGOOD marks system call stops as SIGTRAP|0x80, so they can be told apart from a real
  // SIGTRAP. EXITKILL kills the child if the tracer dies. TRACEEXEC turns the exec into an event
  // stop.
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);

  std::optional<TracedCall> pending;  // the call between its entry and its exit
  int deliver = 0;
  for (;;) {
    // A program being killed takes no more steps: only its end is left to wait for.
    const bool stepped =
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver))) == 0;
    deliver = 0;
    if (waitpid(child, &status, __WALL) != child) return -1;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
    if (!stepped || !WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    if (status >> 16 != 0) continue;  // an event stop (the exec)
    // A SIGTERM sent by kTerminate also arrives here as a signal stop and reaches the program on
    // the next step.
    if (stop != (SIGTRAP | 0x80)) {
      deliver = stop;  // the program's own signals reach it
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      pending = CallAtEntry(child, info);
      continue;
    }
    if (info.op != PTRACE_SYSCALL_INFO_EXIT || !pending) continue;
    const TracedCall call = *pending;
    pending.reset();
    // Failed calls are dropped, so opening a missing file is never reported.
    if (info.exit.is_error) continue;
    // The child is held at the call's exit while onCall runs, so a kill lands before it runs any
    // further code.
    switch (onCall(call)) {
      case TraceAction::kGoOn:
        break;
      case TraceAction::kKill:
        kill(child, SIGKILL);
        break;
      case TraceAction::kTerminate:
        kill(child, SIGTERM);
        break;
    }
  }
}
