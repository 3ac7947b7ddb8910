// The real program on a virtual X server with SDL's X11 driver: its main window appears with the
// skinned frame cut to its shape (the key colour never reaches the screen), the four tabs answer
// clicks given as X input events, and the screen is saved to build/test-artifacts/x11-main.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "X11ProgramSupport.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

using namespace x11test;

constexpr std::uint32_t kKeyGreen = 0x00FE00;
// Points on the four tabs' icons, from the main window's top-left corner.
constexpr int kTabRowY = 81;
constexpr int kTabX[] = {42, 145, 246, 372};
// The produced-advertisement page's "制作" button, from the main window's top-left corner.
constexpr struct {
  int x, y;
} kMakeButton{75, 237};

int Count(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  int n = 0;
  for (std::uint32_t p : pixels) n += p == colour;
  return n;
}

// Pixels of the area that differ between two grabs of the screen.
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width,
              const ScreenRect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      n += a[at] != b[at];
    }
  return n;
}

class ProgramOnX11Test : public ProgramOnX {
 protected:
  // Clicks "制作" until a second large window, the production dialog, shows.
  ScreenRect WaitForDialog(XScreen& screen, const ScreenRect& main) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      screen.Click(main.x + kMakeButton.x, main.y + kMakeButton.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      for (const ScreenRect& r : screen.TopLevels())
        if (r.w >= 500 && r.h >= 300 && (r.x != main.x || r.y != main.y)) return r;
    }
    ADD_FAILURE() << "no production dialog within a minute";
    return {};
  }
};

TEST_F(ProgramOnX11Test, MainWindowShowsItsShapeAndTabsAnswerXClicks) {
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
  std::vector<std::uint32_t> shown = Settled(screen);
  ASSERT_EQ(shown.size(), static_cast<size_t>(screen.Width()) * static_cast<size_t>(screen.Height()));

  // The tab strip: the chosen tab's face changes (the pages themselves may be empty).
  const ScreenRect strip{main.x, main.y + kTabRowY - 25, 450, 50};
  for (int i : {1, 2, 0, 3}) {
    screen.Click(main.x + kTabX[i], main.y + kTabRowY);
    std::vector<std::uint32_t> now = Settled(screen);
    EXPECT_GT(Differing(shown, now, screen.Width(), strip), 500) << "tab " << i << " is chosen";
    EXPECT_EQ(Count(now, kKeyGreen), 0) << "tab " << i;
    shown = std::move(now);
  }
  ASSERT_TRUE(screen.SavePng(shown, ArtifactPath("x11-main.png")));
  EXPECT_EQ(Count(shown, kKeyGreen), 0) << "the key colour is cut out of the window's shape";

  // "制作" on the produced-advertisement page opens the production dialog; the page refuses it
  // until the catalogue's dictionaries are in, so it is clicked until the dialog shows.
  screen.Click(main.x + kTabX[1], main.y + kTabRowY);
  const ScreenRect dialog = WaitForDialog(screen, main);
  ASSERT_GT(dialog.w, 0);
  shown = Settled(screen);
  ASSERT_TRUE(screen.SavePng(shown, ArtifactPath("x11-production.png")));
  EXPECT_GT(Painted(shown, screen.Width(), dialog), dialog.w * dialog.h / 2);
  EXPECT_EQ(Count(shown, kKeyGreen), 0) << "the dialog's frame is cut to its shape too";

  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  const auto ending = Clock::now() + std::chrono::seconds(60);
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < ending)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(ended, child) << "still running a minute after SIGTERM";
  child = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
