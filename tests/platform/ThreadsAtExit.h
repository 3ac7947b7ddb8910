// Whether the threads a process started have ended by the time it exits: the leak check runs after
// every exit handler and must not meet a thread still running.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// The number of threads of this process.
inline int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// Ends the process with exit code 3 unless, once every later exit handler has run, no more threads
// run than now. Call it before the code under test starts anything: handlers run in reverse order,
// so this one runs after theirs. A joined thread may take a moment to leave the task list.
// ThreadSanitizer starts a helper thread of its own with the process's first thread: one started
// and joined here first has it counted among those that were there before.
inline void ExpectThreadsEndedAtExit() {
  std::thread([] {}).join();
  static const int before = ThreadCount();
  std::atexit([] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ThreadCount() > before) {
      if (std::chrono::steady_clock::now() > limit) std::_Exit(3);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}
