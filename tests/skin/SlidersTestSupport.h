// A host window for the progress bar, slider, segment display and dialog tab tests: a top-level
// class-library window filled with a colour no control uses, so the background a control shows
// through can be told apart, and pixel reads from the window surface.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "SkinTestSupport.h"
#include "platform/afx/WndClass.h"
#include "platform/display/WindowImage.h"
#include "tests/support/WaitUntil.h"

namespace sliderstest {

constexpr COLORREF kHostColour = RGB(10, 200, 30);

class HostTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { skintest::UseTestResources("skintest-sliders"); }

  void SetUp() override {
    static HBRUSH brush = CreateSolidBrush(kHostColour);
    LPCSTR cls = AfxRegisterWndClass(0, nullptr, brush);
    ASSERT_TRUE(host_.CreateEx(0, cls, "host", WS_POPUP | WS_VISIBLE, 40, 40, 420, 320, nullptr, nullptr));
    skintest::Pump();
  }

  void TearDown() override {
    if (host_.GetSafeHwnd() != nullptr) host_.DestroyWindow();
    skintest::DrainQueue();
  }

  // A client pixel of `wnd` as its window's surface holds it after all pending paints.
  static COLORREF Pixel(HWND wnd, int x, int y) {
    UpdateWindow(GetAncestor(wnd, GA_ROOT));
    skintest::Pump();
    HDC dc = GetDC(wnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(wnd, dc);
    return c;
  }

  // Pumps messages until `done` holds; returns whether it held.
  static bool PumpUntil(const std::function<bool()>& done) {
    return testwait::Until(done, [] { skintest::Pump(); });
  }

  static POINT ScreenPoint(HWND wnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(wnd, &p);
    return p;
  }

 protected:
  CWnd host_;
};

}  // namespace sliderstest
