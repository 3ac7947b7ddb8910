/*
 * Delivers workers' private notices to a window, or to a test sink when one is set. With a sink,
 * both sends and posts go to it at once, and neither reaches the window.
 */
#include "program/Notify.h"

#include <atomic>

#include "common/PrivateNotify.h"
#include "platform/user/User.h"

namespace {
// Atomic, so a test may swap the sink while worker threads load it.
std::atomic<NotifySink> g_sink{nullptr};
}  // namespace

void SetNotifySink(NotifySink sink) { g_sink = sink; }

void SendPrivateNotify(HWND window, WPARAM code, LPARAM detail) {
  if (NotifySink sink = g_sink.load()) {
    sink(window, code, detail);
    return;
  }
  // With no sink set, a null window receives nothing.
  if (window) SendMessage(window, WM_PRIVATE_NOTIFY, code, detail);
}

void PostPrivateNotify(HWND window, WPARAM code, LPARAM detail) {
  if (NotifySink sink = g_sink.load()) {
    sink(window, code, detail);
    return;
  }
  if (window) PostMessageA(window, WM_PRIVATE_NOTIFY, code, detail);
}
