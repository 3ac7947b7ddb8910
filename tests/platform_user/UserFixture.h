// A test window class that records the messages it receives.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Platform.h"
#include "platform/display/Display.h"
#include "platform/display/TestInput.h"
#include "platform/user/InputQueue.h"
#include "platform/user/WindowSurface.h"
#include "tests/support/WaitUntil.h"

// A pixel of a top-level window's surface as 0xRRGGBB, and a colour in the same form.
inline std::uint32_t PixelAt(HWND top, int x, int y) {
  GdiSurface* s = PlatformWindowSurface(top);
  std::lock_guard<std::recursive_mutex> g(s->lock);
  return s->Row(y)[x] & 0xFFFFFF;
}

constexpr std::uint32_t Bgr(COLORREF c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct Recorded {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class UserTest : public ::testing::Test {
 public:
  using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool* handled)>;

  inline static UserTest* current = nullptr;
  std::mutex logLock;
  std::vector<Recorded> log;
  Handler handler;

  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    UserTest* t = current;
    if (t != nullptr) {
      {
        std::lock_guard<std::mutex> g(t->logLock);
        t->log.push_back({h, m, w, l});
      }
      if (t->handler) {
        bool handled = false;
        LRESULT r = t->handler(h, m, w, l, &handled);
        if (handled) return r;
      }
    }
    return DefWindowProcA(h, m, w, l);
  }

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = "UserTestWindow";
    RegisterClassA(&wc);
    wc.style = 0;
    wc.lpszClassName = "UserTestPlain";
    RegisterClassA(&wc);
  }

  void SetUp() override { current = this; }
  void TearDown() override {
    handler = nullptr;  // it may refer to the finished test's locals
    for (HWND h : created)
      if (IsWindow(h)) DestroyWindow(h);
    PlatformPumpMessages();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ReleaseCapture();
    current = nullptr;
  }

  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, int id = 0,
            const char* cls = "UserTestWindow", DWORD ex = 0) {
    HWND hwnd = CreateWindowExA(ex, cls, "test", style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
    if (parent == nullptr) created.push_back(hwnd);
    return hwnd;
  }

  int Count(UINT msg, HWND hwnd = nullptr) {
    std::lock_guard<std::mutex> g(logLock);
    int n = 0;
    for (const Recorded& r : log)
      if (r.msg == msg && (hwnd == nullptr || r.hwnd == hwnd)) ++n;
    return n;
  }

  std::vector<Recorded> Only(UINT msg) {
    std::lock_guard<std::mutex> g(logLock);
    std::vector<Recorded> out;
    for (const Recorded& r : log)
      if (r.msg == msg) out.push_back(r);
    return out;
  }

  void ClearLog() {
    std::lock_guard<std::mutex> g(logLock);
    log.clear();
  }

  // Pumps until the predicate holds.
  bool PumpUntil(const std::function<bool()>& done) {
    return testwait::Until(done, [] { PlatformPumpMessages(); });
  }

 private:
  std::vector<HWND> created;
};
