// In the test's own process: a window shown on the test's X server, which starts the display and,
// with it, the X clipboard (once per process, on the server of the first window shown).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "platform/display/DisplayHost.h"
#include "tests/support/WaitUntil.h"

namespace x11test {

inline LRESULT CALLBACK PlainWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

// The window once the display is up; null (with a failure) when it did not come up.
inline HWND ShowWindowOnX(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainWindowProc;
  wc.lpszClassName = "WindowOnX";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "WindowOnX", "window", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, nullptr, nullptr,
                           nullptr, nullptr);
  EXPECT_NE(h, nullptr);
  const bool active = testwait::Until([] { return DisplayActive(); }, [] { PlatformPumpMessages(); });
  EXPECT_TRUE(active) << "the display did not start";
  return active ? h : nullptr;
}

}  // namespace x11test
