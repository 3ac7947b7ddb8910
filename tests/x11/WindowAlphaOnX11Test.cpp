// Window alpha on a real X server: the layer hands a layered window's alpha to the X window as its
// opacity hint, which a compositor blends; Xvfb runs none, so the window still shows opaque.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "XScreen.h"
#include "XvfbServer.h"
#include "platform/Platform.h"
#include "tests/support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLeft = 120, kTop = 90, kWidth = 240, kHeight = 160;
constexpr std::uint32_t kRed = 0xFF0000;

LRESULT CALLBACK RedWindow(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(h, &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(reinterpret_cast<HDC>(w), &r, red);
    DeleteObject(red);
    return 1;
  }
  return DefWindowProcA(h, m, w, l);
}

// Pumps the window's messages until the X side shows what is asked.
template <typename Done>
bool PumpUntil(Done done) {
  const auto deadline = Clock::now() + testwait::kLimit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    PlatformPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(WindowAlphaOnX11, AlphaBecomesTheOpacityHintAndWithoutACompositorTheWindowStaysOpaque) {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  setenv("DISPLAY", x.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  XScreen screen(x.Display());
  ASSERT_TRUE(screen.Open());

  WNDCLASSA wc{};
  wc.lpfnWndProc = RedWindow;
  wc.lpszClassName = "AlphaOnX11";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(WS_EX_LAYERED, "AlphaOnX11", "alpha", WS_POPUP, kLeft, kTop, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(SetLayeredWindowAttributes(h, 0, 128, LWA_ALPHA));
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  const auto middle = [&] {
    std::vector<std::uint32_t> shown = screen.Grab();
    return shown[static_cast<size_t>(kTop + kHeight / 2) * static_cast<size_t>(screen.Width()) + kLeft + kWidth / 2];
  };

  ASSERT_TRUE(PumpUntil([&] { return screen.OpacityHint(kLeft, kTop) >= 0 && middle() == kRed; }))
      << "hint " << screen.OpacityHint(kLeft, kTop) << ", middle " << std::hex << middle();
  EXPECT_NEAR(static_cast<double>(screen.OpacityHint(kLeft, kTop)) / 0xFFFFFFFFu, 128.0 / 255, 0.001);

  // Opaque again: the hint goes, and with it any blending a compositor did.
  ASSERT_TRUE(SetLayeredWindowAttributes(h, 0, 255, LWA_ALPHA));
  EXPECT_TRUE(PumpUntil([&] { return screen.OpacityHint(kLeft, kTop) == -1; }))
      << "hint " << screen.OpacityHint(kLeft, kTop);
  EXPECT_EQ(middle(), kRed);
  DestroyWindow(h);
  PlatformPumpMessages();
}

}  // namespace
