/*
 * Sets up and runs a copy of the program for tests. Install fills the program folder with copied
 * executables, symlinked shared libraries and copied resource modules. Environment builds the
 * child's variables, and Start spawns program.File("Orvane") from the working folder, behind an
 * optional launcher, with stderr optionally sent to a file. WaitForEnd polls a started child until
 * it ends or a guard time runs out, and HoldsLock checks a child's flock through /proc/locks.
 * Install has to come before Start, which runs the program from the program folder.
 */
#include "tests/shell_app/ScratchProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/pages/ClipTestFiles.h"

extern char** environ;

namespace fs = std::filesystem;

void ScratchProgram::Install(std::initializer_list<const char*> programs, std::initializer_list<const char*> modules) {
  const fs::path bin(ORV_BIN_DIR), to(program.Path());
  // copy_file and create_symlink throw when the target already exists, so Install runs once on a
  // fresh program folder.
  for (const char* exe : programs) fs::copy_file(bin / exe, to / exe);
  // The libraries are linked, not copied, so the program loads the build folder's own files.
  for (const char* library : {"libOrvane.so", "libplatform.so", "libplatform_inet.so", "libplatform_speech.so",
                              "libTelqua.so", "libBrevix.so", "libquorbel.so", "libvemopcmchange.so", "libmp3kit.so"}) {
    fs::create_symlink(bin / library, to / library);
  }
  fs::create_directories(to / "resources");
  for (const char* module : modules) {
    fs::copy(bin / "resources" / module, to / "resources" / module, fs::copy_options::recursive);
  }
}

// Polls with WNOHANG every 20 ms. True only when this child has ended, with status filled in.
// False when waitpid fails, for example on a child already reaped, or when the guard passes, and
// then the child is left running.
bool WaitForEnd(pid_t child, int& status, std::chrono::seconds guard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string PreloadList(const std::string& library) {
  std::string runtime;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Only sanitizer builds look for the runtime; in any other build the list is the library alone.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        // Where several loaded objects match, the last one found is kept.
        if (name.find("libasan.so") != std::string::npos || name.find("libtsan.so") != std::string::npos) {
          *static_cast<std::string*>(found) = name;
        }
        return 0;
      },
      &runtime);
#endif
  // A sanitizer runtime has to be loaded first, so it leads a colon-separated list:
  // "runtime:library".
  return runtime.empty() ? library : runtime + ":" + library;
}

std::vector<std::string> ScratchProgram::Environment(const std::vector<std::string>& environment) const {
  // The variables given come first: a name given twice is read from its first place.
  std::vector<std::string> env(environment.begin(), environment.end());
  for (std::string standard : {"HOME=" + home.Path(), "XDG_CACHE_HOME=" + cache.Path(),
                               "XDG_RUNTIME_DIR=" + runtime.Path(), std::string("SDL_VIDEODRIVER=offscreen"),
                               std::string("SDL_AUDIODRIVER=dummy"), "TMPDIR=" + std::string(fs::temp_directory_path())}) {
    // The name keeps its '=', so "HOME=" does not match a variable such as "HOMEDIR=".
    const std::string name = standard.substr(0, standard.find('=') + 1);
    bool given = false;
    for (const std::string& e : environment) given = given || e.compare(0, name.size(), name) == 0;
    if (!given) env.push_back(std::move(standard));
  }
  // The sanitizers' options (suppressions among them) hold for the program as for its test.
  for (char** e = environ; *e; ++e) {
    for (const char* kept :
         {"PATH=", "LANG=", "ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=", "TSAN_OPTIONS="}) {
      // Inherited variables go after the given and standard ones, so a given PATH or LANG still
      // wins.
      if (std::strncmp(*e, kept, std::strlen(kept)) == 0) env.emplace_back(*e);
    }
  }
  return env;
}

pid_t ScratchProgram::Start(const std::vector<std::string>& environment, const std::string& errorFile,
                            const std::vector<std::string>& launcher) const {
  std::vector<std::string> env = Environment(environment);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The launcher's words come first and the program path last. posix_spawnp searches PATH for
  // argv[0], which is the launcher's command or, with no launcher, the program's absolute path.
  std::vector<std::string> words = launcher;
  words.push_back(program.File("Orvane"));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.Path().c_str());
  if (!errorFile.empty()) {
    // The file is truncated at each start, so it holds only this run's errors.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t child = -1;
  // A runner started in the background ignores Ctrl+C, and its children would inherit that:
  // the program gets the default actions a terminal gives it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // A failed spawn gives -1, which callers must check before waiting.
  if (posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) child = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Whether the process holds the flock of the file, as /proc/locks shows it.
bool HoldsLock(pid_t pid, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  std::istringstream locks(ReadFile("/proc/locks"));
  // The pid is padded with spaces so 12 does not match 123, and the inode follows a ':' as in the
  // device:inode field.
  const std::string who = " " + std::to_string(pid) + " ", inode = ":" + std::to_string(st.st_ino) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("FLOCK") != std::string::npos && line.find(who) != std::string::npos &&
        line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Passes straight through to cliptest::ScanMp3Into.
ClipRecord ScanClipInto(const std::string& folder, const std::string& mp3, int minute) {
  return cliptest::ScanMp3Into(folder, mp3, minute);
}
