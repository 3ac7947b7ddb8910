#include "shell/Notify.h"

#include <atomic>

#include "shell/PrivateNotify.h"

#if __has_include("platform/user/User.h")
#include "platform/user/User.h"
#define ORV_HAVE_SEND_MESSAGE 1
#endif

namespace {
std::atomic<NotifySink> g_sink{nullptr};
}  // namespace

void SetNotifySink(NotifySink sink) { g_sink = sink; }

void SendPrivateNotify(HWND window, WPARAM code, LPARAM detail) {
  if (NotifySink sink = g_sink.load()) {
    sink(window, code, detail);
    return;
  }
#ifdef ORV_HAVE_SEND_MESSAGE
  if (window) SendMessage(window, WM_PRIVATE_NOTIFY, code, detail);
#else
  static_cast<void>(window);
  static_cast<void>(code);
  static_cast<void>(detail);
#endif
}
