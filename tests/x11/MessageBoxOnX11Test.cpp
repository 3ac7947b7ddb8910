// The real program's lock refusal on a virtual X server, without a window manager and under
// openbox: the box shows every line of its text above its button, as the screen shows it; the
// screen is saved to build/test-artifacts/x11-lock-box.png and x11-lock-box-openbox.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Openbox.h"
#include "X11ProgramSupport.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "shell/app/StartupChecks.h"
#include "tests/platform_user/MessageBoxLook.h"

namespace {

using namespace x11test;

class MessageBoxOnX11Test : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  pid_t child_ = -1;
};

// The program's only window (the largest: a window manager keeps tiny windows of its own) once it
// shows painted; empty when none did within a minute.
XClient WaitForBox(XScreen& screen) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    XClient largest;
    for (const XClient& c : screen.Clients())
      if (c.rect.w * c.rect.h > largest.rect.w * largest.rect.h) largest = c;
    if (largest.rect.w > 0 &&
        Painted(screen.Grab(), screen.Width(), largest.rect) > largest.rect.w * largest.rect.h / 2)
      return largest;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST_P(MessageBoxOnX11Test, TheLockRefusalShowsEveryLineAboveItsButton) {
  const bool underOpenbox = GetParam();
  XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << x.Why();
  std::unique_ptr<Openbox> wm;
  if (underOpenbox) {
    wm = std::make_unique<Openbox>(x.Display());
    if (!wm->Running()) GTEST_SKIP() << wm->Why();
  }
  XScreen screen(x.Display());
  ASSERT_TRUE(screen.Open());
  ASSERT_TRUE(screen.HasXTest());
  ScratchProgram scratch;
  scratch.Install({"Orvane"}, {"Orvane", "skin", "Telqua", "Brevix"});
  ASSERT_EQ(mkdir(scratch.program.File("Orvane.lock").c_str(), 0755), 0) << "a folder where the lock goes";
  child_ = scratch.Start({"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11"});
  ASSERT_GT(child_, 0);

  const XClient box = WaitForBox(screen);
  ASSERT_GT(box.rect.w, 0) << "the lock refusal showed";
  const std::vector<std::uint32_t> shown = Settled(screen);
  ASSERT_TRUE(
      screen.SavePng(shown, ArtifactPath(underOpenbox ? "x11-lock-box-openbox.png" : "x11-lock-box.png")));
  // The box's client area inside the frame it draws itself.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
  const int left = box.rect.x - frame.left, top = box.rect.y - frame.top;
  const int width = box.rect.w - (frame.right - frame.left), height = box.rect.h - (frame.bottom - frame.top);
  const boxlook::BoxLook look = boxlook::InspectBox(
      [&](int cx, int cy) {
        return shown[static_cast<std::size_t>(top + cy) * static_cast<std::size_t>(screen.Width()) +
                     static_cast<std::size_t>(left + cx)] &
               0xFFFFFF;
      },
      width, height);
  boxlook::ExpectWholeText(look, CheckFolderLock(false)->text);

  // Enter answers the box and the program ends.
  screen.Key("Return");
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(child_, &status, WNOHANG) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (Clock::now() < deadline) child_ = -1;
  EXPECT_EQ(child_, -1) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MessageBoxOnX11Test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "Openbox" : "None");
                         });

}  // namespace
