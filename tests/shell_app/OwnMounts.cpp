/*
 * Reruns the current gtest case in a fresh process of this test binary, started through unshare
 * with a mount namespace of its own, and gives that inner process helpers to mount a small tmpfs,
 * make a folder read-only and fill a disk. RunCaseInside first probes unshare with "true", and a
 * failure becomes a skip reason. It then starts the binary filtered to the current case with the
 * marker variable set, sending output to a temporary file. It judges the run by the exit status
 * and gtest's summary line.
 */
#include "tests/shell_app/OwnMounts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace ownmounts {
namespace {

// Inside checks only that this variable is present, not its value.
constexpr char kInside[] = "ORV_OWN_MOUNTS";

// unshare's words for a process with its own mounts: root needs the mount namespace alone, any other
// user one inside a user namespace of its own.
std::vector<std::string> Unshare() {
  std::vector<std::string> words = {"unshare"};
  // Without root, a user namespace that maps the caller to root is what lets the child mount.
  if (geteuid() != 0) words.insert(words.end(), {"--user", "--map-root-user"});
  // Private propagation keeps the case's mounts from spreading back to the outer namespace.
  words.insert(words.end(), {"--mount", "--propagation", "private", "--"});
  return words;
}

// Runs the words with the environment given, standard output and error into the file; the wait
// status, or -1 when it could not start.
int Run(std::vector<std::string> words, const std::vector<std::string>& environment, const std::string& output) {
  std::vector<char*> argv;
  // argv points into the strings' buffers, so they are taken by value and outlive the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error becomes a copy of the opened standard output, so both streams land in the one
  // file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // The wait is retried only when a signal interrupts it.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool Inside() { return std::getenv(kInside) != nullptr; }

::testing::AssertionResult RunCaseInside(std::string* skipped) {
  // The case's own environment, without what makes gtest write reports or shuffle: the outer run
  // does that.
  std::vector<std::string> environment = {std::string(kInside) + "=1"};
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "GTEST_", 6) != 0) environment.emplace_back(*e);
  }
  // The pid in the name keeps test processes running side by side from sharing one output file.
  const std::string output = ::testing::TempDir() + "own-mounts-" + std::to_string(getpid()) + ".txt";
  std::vector<std::string> probe = Unshare();
  probe.push_back("true");
  // Any nonzero result, including -1 when unshare cannot start, turns into a reported skip that
  // still counts as success.
  if (Run(probe, environment, output) != 0) {
    *skipped = "no mount namespace may be made here (unshare): " + ReadAll(output);
    std::remove(output.c_str());
    return ::testing::AssertionSuccess();
  }
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> words = Unshare();
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink does not add a terminator, so the returned length bounds the path.
  words.push_back(n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("/proc/self/exe"));
  words.push_back(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());
  const int status = Run(words, environment, output);
  const std::string said = ReadAll(output);
  std::remove(output.c_str());
  // Both a clean exit and gtest's summary for one passed test are needed, so a filter that matched
  // nothing fails.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.find("[  PASSED  ] 1 test") != std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the case in a process of its own (status " << status << "):\n" << said;
}

std::string MountSmallDisk(const std::string& folder, std::size_t bytes) {
  const std::string size = "size=" + std::to_string(bytes);
  // For example, bytes 65536 gives the option "size=65536".
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) return std::strerror(errno);
  return {};
}

std::string MakeReadOnly(const std::string& folder) {
  // A bind mount ignores read-only flags on its first call, so the bind is made first and then
  // remounted read-only.
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
      mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    return std::strerror(errno);
  }
  return {};
}

void FillDisk(const std::string& folder) {
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'x');
  // Whole blocks are written until a write returns zero or fails, typically when the disk is full.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // A last part of a block the disk may still take.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

}  // namespace ownmounts
