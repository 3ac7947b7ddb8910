#include "shell/app/SignalClose.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "common/PrivateNotify.h"
#include "platform/base/Trace.h"
#include "platform/user/User.h"
#include "program/CloseRequest.h"

namespace {

std::mutex g_lock;
HWND g_target = nullptr;
bool g_pending = false;

sigset_t g_signals;
pthread_t g_watcher;
std::atomic<bool> g_stopping{false};

void RequestClose(HWND window) {
  PostMessageA(window, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, kCloseWithoutAsking);
}

void* Watch(void*) {
  for (;;) {
    int signal = 0;
    if (sigwait(&g_signals, &signal) != 0) continue;
    if (g_stopping) return nullptr;
    ORV_TRACE_INFO("signals", "%s: closing the program", signal == SIGINT ? "SIGINT" : "SIGTERM");
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_target) {
      RequestClose(g_target);
    } else {
      g_pending = true;
    }
  }
}

// The watcher ends before the program does: no thread runs on past the exit handlers into the
// leak check. The signal it is woken with is its own, sent to it alone.
void StopWatcher() {
  g_stopping = true;
  pthread_kill(g_watcher, SIGTERM);
  pthread_join(g_watcher, nullptr);
}

}  // namespace

void StartSignalWatcher() {
  static bool started = false;
  if (started) return;
  sigemptyset(&g_signals);
  sigaddset(&g_signals, SIGTERM);
  sigaddset(&g_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &g_signals, nullptr);
  if (pthread_create(&g_watcher, nullptr, Watch, nullptr) != 0) return;
  started = true;
  std::atexit(StopWatcher);
}

void SetSignalCloseTarget(HWND mainWindow) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_target = mainWindow;
  if (g_target && g_pending) {
    g_pending = false;
    RequestClose(g_target);
  }
}
