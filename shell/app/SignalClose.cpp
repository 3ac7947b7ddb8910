#include "shell/app/SignalClose.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "common/PrivateNotify.h"
#include "platform/user/User.h"
#include "program/CloseRequest.h"

namespace {

std::mutex g_lock;
HWND g_target = nullptr;
bool g_pending = false;

void RequestClose(HWND window) {
  PostMessageA(window, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, kCloseWithoutAsking);
}

void Watch(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_target) {
      RequestClose(g_target);
    } else {
      g_pending = true;
    }
  }
}

}  // namespace

void StartSignalWatcher() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(Watch, set).detach();
}

void SetSignalCloseTarget(HWND mainWindow) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_target = mainWindow;
  if (g_target && g_pending) {
    g_pending = false;
    RequestClose(g_target);
  }
}
