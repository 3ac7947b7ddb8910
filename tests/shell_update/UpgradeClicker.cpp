// Preloaded into the real program by the program-level update test: once the update dialog shows
// its offer, it presses "升级" as a user would, one time. It takes itself out of the environment at
// once, so that the updater and the program the updater starts run without it.
#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/Platform.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr int kWaitSeconds = 300;

void PressUpgradeWhenOffered() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    HWND dialog = FindWindowA(nullptr, "Ardento软件升级");
    HWND upgrade = dialog ? GetDlgItem(dialog, IDC_UPDATE_UPGRADE) : nullptr;
    if (upgrade && IsWindowVisible(dialog)) {
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_UPDATE_UPGRADE, BN_CLICKED), reinterpret_cast<LPARAM>(upgrade));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

__attribute__((constructor)) void StartClicker() {
  unsetenv("LD_PRELOAD");
  std::thread(PressUpgradeWhenOffered).detach();
}

}  // namespace
