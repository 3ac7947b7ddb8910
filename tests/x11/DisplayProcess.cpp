/*
 * Starts a program with DISPLAY set to the given server and its standard output and error sent to
 * /dev/null, returning its pid, or -1 on empty argv or a failed spawn.
 */
#include "DisplayProcess.h"

#include <fcntl.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

pid_t StartOnDisplay(const std::string& display, std::vector<std::string> argv) {
  if (argv.empty()) return -1;
  // Every inherited variable except DISPLAY is kept, so the child sees exactly one DISPLAY.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  std::vector<char*> envp, args;
  // These pointers stay valid only while `env` and `argv` are not resized, which holds until the
  // spawn returns.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are reopened in the child only, leaving this process's output untouched.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}
