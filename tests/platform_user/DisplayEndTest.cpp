// A program that ends with its windows still shown closes the display (SDL's video) on the way out.
#include <cstdlib>
#include <string>

#include "UserFixture.h"
#include "platform/display/DisplayHost.h"

namespace {

class DisplayEndTest : public UserTest {};

TEST_F(DisplayEndTest, ExitClosesTheDisplayWithWindowsStillShown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the display starts, so it runs after the display's own exit work.
        std::atexit([] { std::_Exit(DisplayActive() ? 3 : 0); });
        HWND top = Make(WS_POPUP, 20, 20, 100, 60);
        ShowWindow(top, SW_SHOW);
        UpdateWindow(top);
        const std::string png = std::string(ORV_BIN_DIR) + "/../test-artifacts/display-end.png";
        if (!PumpUntil([&] { return DisplaySaveShownPng(top, png.c_str()) == TRUE; })) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
