// The advisory lock on a file: one holder at a time, released when the holder lets go or ends.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "platform/base/FileLock.h"

namespace {

TEST(FileLock, OneHolderAtATimeUntilItLetsGoOrEnds) {
  TempFolder folder;
  const std::string path = folder / "x.lock";
  FileLock first;
  FileLock second;
  EXPECT_EQ(first.TryLock(path), FileLock::kTaken);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.TryLock(path), FileLock::kHeldElsewhere);
  EXPECT_FALSE(second.Held());
  first.Unlock();
  EXPECT_EQ(second.TryLock(path), FileLock::kTaken);
  second.Unlock();

  // A holder killed before it could let go releases the lock as well.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    FileLock held;
    const char ok = held.TryLock(path) == FileLock::kTaken ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(first.TryLock(path), FileLock::kHeldElsewhere);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(first.TryLock(path), FileLock::kTaken);
  close(ready[0]);
  close(ready[1]);

  EXPECT_EQ(second.TryLock(folder / "missing/x.lock"), FileLock::kNoFile);
}

int HeldElsewhere(int, int) {
  errno = EWOULDBLOCK;
  return -1;
}
int NoLocksHere(int, int) {
  errno = ENOLCK;
  return -1;
}
int NotSupported(int, int) {
  errno = EOPNOTSUPP;
  return -1;
}

// Only a lock that someone holds now means another holder. A name that is no regular file (a FIFO
// would hold the open for ever) is no lock file, and a file system that takes no lock is told
// apart from both.
TEST(FileLock, WhatTheNameAndTheFileSystemSayIsToldApart) {
  TempFolder folder;
  std::fclose(std::fopen((folder / "target").c_str(), "w"));
  const struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // puts something under the name
    FileLock::LockCall lock;
    FileLock::Result result;
  } cases[] = {
      {"a file that locks", [](const std::string&) {}, nullptr, FileLock::kTaken},
      {"a lock held now", [](const std::string&) {}, &HeldElsewhere, FileLock::kHeldElsewhere},
      {"a file system without locks", [](const std::string&) {}, &NoLocksHere, FileLock::kRefused},
      {"a file system that cannot lock this file", [](const std::string&) {}, &NotSupported,
       FileLock::kRefused},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, nullptr,
       FileLock::kNoFile},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, nullptr,
       FileLock::kNoFile},
      {"a link to a file",
       [&folder](const std::string& p) { std::filesystem::create_symlink(folder / "target", p); }, nullptr,
       FileLock::kNoFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / (std::string(c.what) + ".lock");
    c.make(path);
    // Under a guard: a lock that waits on its name fails here instead of stalling the run.
    const pid_t child = fork();
    if (child == 0) {
      alarm(60);
      FileLock lock(c.lock);
      const FileLock::Result result = lock.TryLock(path);
      _exit(result == c.result && lock.Held() == (result == FileLock::kTaken) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the lock waited on the name (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
