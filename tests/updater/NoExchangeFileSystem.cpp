#include "tests/updater/NoExchangeFileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<bool> g_without{false};
std::atomic<bool> g_withoutLinks{false};
}  // namespace

NoExchangeFileSystem::NoExchangeFileSystem(Links links) {
  g_without = true;
  g_withoutLinks = links == Links::kNone;
}

NoExchangeFileSystem::~NoExchangeFileSystem() {
  g_without = false;
  g_withoutLinks = false;
}

// The program's own definitions come before the C library's for the code linked into it; the
// system calls answer whenever no object lives.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) __THROW {
  if (g_without && flags != 0) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) __THROW {
  if (g_withoutLinks) {
    errno = EPERM;
    return -1;
  }
  return static_cast<int>(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}
