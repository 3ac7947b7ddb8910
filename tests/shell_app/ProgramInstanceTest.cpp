// One running copy per program folder: the second claim on a folder fails and brings the first
// copy's window forward; other folders and later copies are not held up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Platform.h"
#include "shell/app/ProgramInstance.h"
#include "tests/shell_online/TestSupport.h"

namespace {

bool WaitFor(const std::atomic<int>& value, int wanted) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (value.load() < wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return value.load() >= wanted;
}

TEST(ProgramInstance, ASecondCopyOnTheFolderAsksTheFirstAndDoesNotRun) {
  ScratchFolder folder, other;
  std::atomic<int> asked{0};
  {
    ProgramInstance first;
    ASSERT_TRUE(first.Claim(folder.Path()));
    EXPECT_TRUE(first.Alone());
    first.Listen([&asked] { ++asked; });
    for (int copy = 1; copy <= 2; ++copy) {
      ProgramInstance second;
      EXPECT_FALSE(second.Claim(folder.Path()));
      EXPECT_FALSE(second.Alone());
      EXPECT_TRUE(WaitFor(asked, copy)) << "the running copy was not asked to show its window";
    }
    ProgramInstance elsewhere;
    EXPECT_TRUE(elsewhere.Claim(other.Path()));
  }
  EXPECT_EQ(asked.load(), 2);
  ProgramInstance later;
  EXPECT_TRUE(later.Claim(folder.Path())) << "the lock ends with the copy that held it";
}

// The request brings the main window back from the task bar on its own thread.
TEST(ProgramInstance, TheRequestRestoresTheMainWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "OrvActivationProbe";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "probe", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));
  PostActivation();  // no target yet: nothing happens
  PlatformPumpMessages();
  EXPECT_TRUE(IsIconic(window));
  SetActivationTarget(window);
  PostActivation();
  PlatformPumpMessages();
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  SetActivationTarget(nullptr);
  DestroyWindow(window);
}

// A folder where no lock file can be made does not keep the program from running.
TEST(ProgramInstance, AFolderWithoutALockFileRuns) {
  ScratchFolder folder;
  ProgramInstance instance;
  EXPECT_TRUE(instance.Claim(folder.Path() + "/missing"));
  EXPECT_FALSE(instance.Alone());
}

}  // namespace
