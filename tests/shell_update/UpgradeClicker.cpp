// Preloaded into the real program by the program-level update test: once the update dialog shows
// its offer, it clicks "升级" through the input path, one time. It takes itself out of the environment at
// once, so that the updater and the program the updater starts run without it.
#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/Platform.h"
#include "platform/display/TestInput.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr int kWaitSeconds = 300;

void PressUpgradeWhenOffered() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    HWND dialog = FindWindowA(nullptr, "Ardento软件升级");
    HWND upgrade = dialog ? GetDlgItem(dialog, IDC_UPDATE_UPGRADE) : nullptr;
    RECT r{};
    if (upgrade && IsWindowVisible(dialog) && GetWindowRect(upgrade, &r)) {
      // The click goes through the input queue, which the program's own thread reads.
      TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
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
