// The thread that turns SIGTERM and SIGINT into a close ends with the program, before the leak check.
#include <gtest/gtest.h>

#include "shell/app/SignalClose.h"
#include "tests/platform/FreshProcess.h"
#include "tests/platform/ThreadsAtExit.h"

namespace {

TEST(SignalWatcherAtExit, TheWatcherDoesNotOutliveTheProgram) {
  InAFreshProcess([] {
    ExpectThreadsEndedAtExit();
    StartSignalWatcher();
  });
}

}  // namespace
