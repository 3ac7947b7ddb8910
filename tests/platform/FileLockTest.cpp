// The advisory lock on a file: one holder at a time, released when the holder lets go or ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

}  // namespace
