// The about box of the real program on a virtual X server: a click on the skinned caption's icon
// opens the window's system menu, a click on its last item, "关于 Orvane(&A)...", opens the about
// box; the screen is saved to build/test-artifacts/about.png.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "X11ProgramSupport.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace x11test;

// The caption's icon, from the main window's top-left corner.
constexpr int kIconX = 14, kIconY = 9;
// From a menu's bottom edge up into its last item (items are at least 18 pixels high, below them
// the menu has 4 pixels of margin and border).
constexpr int kLastItemFromBottom = 12;

bool Contains(const std::vector<ScreenRect>& list, const ScreenRect& r) {
  for (const ScreenRect& o : list)
    if (o.x == r.x && o.y == r.y && o.w == r.w && o.h == r.h) return true;
  return false;
}

// The first window on the screen that was not there before, once one shows.
ScreenRect WaitForNewWindow(XScreen& screen, const std::vector<ScreenRect>& before) {
  const auto deadline = Clock::now() + testwait::kLimit;
  while (Clock::now() < deadline) {
    for (const ScreenRect& r : screen.TopLevels())
      if (!Contains(before, r) && r.w > 0 && r.h > 0) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

class AboutBoxOnX11Test : public ProgramOnX {};

TEST_F(AboutBoxOnX11Test, CaptionIconMenuOpensTheAboutBox) {
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  XScreen screen(x.Display());
  ASSERT_TRUE(screen.Open());
  ASSERT_TRUE(screen.HasXTest());
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(StartOn(x, server));
  const ScreenRect main = WaitForMainWindow(screen);
  ASSERT_GT(main.w, 0);
  Settled(screen);

  std::vector<ScreenRect> before = screen.TopLevels();
  screen.Click(main.x + kIconX, main.y + kIconY);
  const ScreenRect menu = WaitForNewWindow(screen, before);
  ASSERT_GT(menu.w, 0) << "the system menu opened";
  EXPECT_LT(menu.h, main.h) << "a menu, not another big window";
  EXPECT_GT(Painted(Settled(screen), screen.Width(), menu), menu.w * menu.h / 2);

  before = screen.TopLevels();
  const std::vector<std::uint32_t> underMenu = Settled(screen);
  screen.Click(menu.x + menu.w / 2, menu.y + menu.h - kLastItemFromBottom);
  const ScreenRect about = WaitForNewWindow(screen, before);
  ASSERT_GT(about.w, 0) << "the about box opened";
  EXPECT_LT(about.w, main.w);
  EXPECT_LT(about.h, main.h);
  const std::vector<std::uint32_t> shown = Settled(screen);
  ASSERT_TRUE(screen.SavePng(shown, ArtifactPath("about.png")));
  EXPECT_GT(Painted(shown, screen.Width(), about), about.w * about.h / 2);
  // On top where it is, and the screen shows it there rather than what was there before.
  const std::vector<ScreenRect> stack = screen.TopLevels();
  ASSERT_FALSE(stack.empty());
  EXPECT_TRUE(Contains({stack.back()}, about)) << "the about box is not at the top of the stack";
  int changed = 0;
  for (int row = about.y; row < about.y + about.h; ++row)
    for (int col = about.x; col < about.x + about.w; ++col) {
      const size_t at = static_cast<size_t>(row) * static_cast<size_t>(screen.Width()) + static_cast<size_t>(col);
      changed += at < shown.size() && shown[at] != underMenu[at];
    }
  EXPECT_GT(changed, about.w * about.h / 3) << "the screen does not show the about box";
  for (const ScreenRect& r : screen.TopLevels())
    EXPECT_FALSE(r.x == menu.x && r.y == menu.y && r.w == menu.w && r.h == menu.h) << "the menu closed";
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program still runs";
}

}  // namespace
