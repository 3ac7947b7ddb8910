/*
 * Records a refused start, then shows why in a box that SIGTERM or SIGINT can still close. With no
 * owner, a hidden window is the signal target while the box shows, and it turns the close request
 * into a quit that ends the box's loop.
 */
#include "shell/app/StartupFailure.h"

#include "common/PrivateNotify.h"
#include "platform/Platform.h"
#include "platform/base/Trace.h"
#include "program/CloseRequest.h"
#include "program/StartFailure.h"
#include "shell/app/SignalClose.h"

namespace {

constexpr char kSignalTargetClass[] = "OrvaneStartRefusal";

// Before the main window exists a signal has no window to close: this hidden one takes the close the
// signal asks for and ends the box's loop.
LRESULT CALLBACK SignalTargetProc(HWND window, UINT message, WPARAM code, LPARAM detail) {
  if (message == WM_PRIVATE_NOTIFY && code == PN_FRAME_COMMAND && detail == kCloseWithoutAsking) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, code, detail);
}

HWND MakeSignalTarget() {
  const HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSA wc{};
  if (!GetClassInfoA(instance, kSignalTargetClass, &wc)) {
    wc.lpfnWndProc = SignalTargetProc;
    wc.hInstance = instance;
    wc.lpszClassName = kSignalTargetClass;
    RegisterClassA(&wc);
  }
  return CreateWindowExA(0, kSignalTargetClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

}  // namespace

void RefuseStart(HWND owner, const char* text, const char* title) {
  ORV_TRACE_INFO("main window", "start-up refused: %s", title);
  // Recorded before the box, so the failure stands even when a signal closes the box at once.
  MarkStartFailed(text);
  if (owner != nullptr) {
    MessageBoxA(owner, text, title, MB_OK);
    return;
  }
  const HWND target = MakeSignalTarget();
  // A signal kept from earlier is delivered on setting, so the quit is already queued when the box
  // starts.
  if (target != nullptr) SetSignalCloseTarget(target);
  MessageBoxA(nullptr, text, title, MB_OK);
  if (target == nullptr) return;
  // Cleared before the window goes, so a later signal is kept pending rather than posted to a
  // destroyed window.
  SetSignalCloseTarget(nullptr);
  DestroyWindow(target);
}

std::string ResourcesRefusal(const std::string& scriptPath, bool readable, const std::string& error) {
  if (!readable) return "缺少程序的资源文件" + scriptPath + "，或它无法读取，程序无法运行";
  return "程序的资源文件" + scriptPath + "有错误（" + error + "），程序无法运行";
}
