// Writes that meet a full disk: a child process sees a small tmpfs over a folder, in a mount
// namespace of its own (a user namespace too when it is not root), runs the writes there and
// reports what its checks found. The tmpfs goes with the child, so the checks of what is left in
// the folder run in the child too.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

struct SmallDiskRun {
  bool ran = false;
  std::string why;       // why the child could not have its disk, when it did not run
  std::string failures;  // what the child's checks found; empty when all held
};

namespace smalldisk {

inline bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// In the child: a mount namespace of its own, with a user namespace when not root. Empty on success.
inline std::string OwnMounts() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0 && unshare(CLONE_NEWNS) == 0) return {};
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "no mount namespace may be made here";
  WriteText("/proc/self/setgroups", "deny");
  if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return "the user namespace's ids cannot be mapped";
  }
  return {};
}

}  // namespace smalldisk

// checks runs in the child once `folder` is a tmpfs mounted with the options ("size=4096",
// "nr_inodes=16" for a disk that runs out of files); it returns what failed.
inline SmallDiskRun OnATmpfs(const std::string& folder, const std::string& options,
                             const std::function<std::string()>& checks) {
  int report[2];
  if (pipe(report) != 0) return {false, "no pipe", {}};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return {false, "no child process", {}};
  if (child == 0) {
    close(report[0]);
    std::string text = smalldisk::OwnMounts();
    char kind = 'S';  // skipped: the text says why
    if (text.empty()) {
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        text = "no tmpfs may be mounted here";
      } else {
        kind = 'R';  // ran: the text is what failed
        text = checks();
      }
    }
    const std::string message = kind + text;
    const bool sent = write(report[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    _exit(sent ? 0 : 1);
  }
  close(report[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (message.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {true, {}, "the child process ended without a report"};
  }
  if (message[0] == 'S') return {false, message.substr(1), {}};
  return {true, {}, message.substr(1)};
}

// checks runs in the child once `folder` is a tmpfs of `bytes` bytes; it returns what failed.
inline SmallDiskRun OnASmallDisk(const std::string& folder, std::size_t bytes,
                                 const std::function<std::string()>& checks) {
  return OnATmpfs(folder, "size=" + std::to_string(bytes), checks);
}
