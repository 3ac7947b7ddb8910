#include "platform/user/DisplayDriver.h"

#include <atomic>

namespace {

// Constant-initialised, so a display registering from its own static initialiser finds it ready.
std::atomic<const DisplayDriver*> g_driver{nullptr};

}  // namespace

const DisplayDriver* RegisterDisplayDriver(const DisplayDriver* driver) {
  return g_driver.exchange(driver, std::memory_order_acq_rel);
}

namespace user {

void TellDisplayWindowChanged(HWND topLevel) {
  const DisplayDriver* d = g_driver.load(std::memory_order_acquire);
  if (d != nullptr && d->windowChanged != nullptr) d->windowChanged(topLevel);
}

void TellDisplaySurfaceDirty(HWND topLevel) {
  const DisplayDriver* d = g_driver.load(std::memory_order_acquire);
  if (d != nullptr && d->surfaceDirty != nullptr) d->surfaceDirty(topLevel);
}

int LetDisplayWork() {
  const DisplayDriver* d = g_driver.load(std::memory_order_acquire);
  return d != nullptr && d->idle != nullptr ? d->idle() : -1;
}

bool AskDisplayScreen(RECT* bounds, RECT* work) {
  const DisplayDriver* d = g_driver.load(std::memory_order_acquire);
  return d != nullptr && d->screen != nullptr && d->screen(bounds, work);
}

}  // namespace user
