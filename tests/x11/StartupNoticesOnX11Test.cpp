// The real program on a 1024x768 X desktop, without a window manager and under openbox, started on a
// folder where a save kept a damaged music list aside: the box that tells of the copy comes above
// the main window with its whole text, Enter answers it, and the next start shows no box. Started on
// a folder whose settings file cannot be read, the box that says so shows its whole text there too.
// The screens with the boxes are saved as x11-desktop-<manager>-kept-list-box.png and
// x11-desktop-<manager>-unreadable-settings-box.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "clips/ClipRecord.h"
#include "platform/base/Path.h"
#include "shell/app/StartupNotices.h"
#include "tests/platform_user/MessageBoxLook.h"

namespace {

using namespace x11desktop;

constexpr const char8_t* kBoxTitle = u8"Zentravo公司";

template <typename Wm>
class NoticeDesktop : public DesktopOnX11<Wm> {
 protected:
  // The main window, and the start-up's box above it once each shows; a window that does not show
  // is 0.
  std::pair<XClient, XClient> MainWindowAndBox() {
    const XClient main = this->MainWindow();
    if (main.window == 0) return {main, {}};
    return {main, this->Titled(reinterpret_cast<const char*>(kBoxTitle), {main.window}, 60)};
  }
};

template <typename Wm>
class StartupNoticesOnX11 : public NoticeDesktop<Wm> {
 protected:
  // The music list cut short, then saved over as the music page saves it when a song is added.
  void BeforeStart() override {
    const std::string list = this->scratch.program.File(kMusicListFile);
    ClipRecord songs[2]{};
    for (int i = 0; i < 2; ++i) std::snprintf(songs[i].path, sizeof songs[i].path, "/music/%d.mp3", i);
    ASSERT_TRUE(SaveClipList(list.c_str(), songs, 2));
    fs::resize_file(list, 4 + sizeof(ClipRecord) + 100);
    ASSERT_TRUE(SaveClipList(list.c_str(), songs, 1));
    for (const auto& entry : fs::directory_iterator(this->scratch.program.Path())) {
      const std::string name = entry.path().filename();
      if (name != kMusicListFile && name.rfind(kMusicListFile, 0) == 0) copy = name;
    }
    ASSERT_FALSE(copy.empty()) << "the cut list kept aside";
  }

  std::string copy;
};

TYPED_TEST_SUITE(StartupNoticesOnX11, WindowManagers, WmName);

// The box's client area inside the frame it draws itself: the whole text above its button.
void ExpectWholeTextIn(const XClient& box, const std::vector<std::uint32_t>& shown, const std::string& text) {
  const ScreenRect& r = box.rect;
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
  const int left = r.x - frame.left, top = r.y - frame.top;
  const boxlook::BoxLook look = boxlook::InspectBox(
      [&](int cx, int cy) { return shown[At(left + cx, top + cy)] & 0xFFFFFF; },
      r.w - (frame.right - frame.left), r.h - (frame.bottom - frame.top));
  boxlook::ExpectWholeText(look, text);
}

TYPED_TEST(StartupNoticesOnX11, AKeptListCopyIsToldOnceInABoxAboveTheMainWindow) {
  XScreen& screen = *this->screen;
  const char* title = reinterpret_cast<const char*>(kBoxTitle);
  const auto [main, box] = this->MainWindowAndBox();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  ASSERT_NE(box.window, 0u) << "no box; " << this->Stack();
  const std::vector<std::uint32_t> shown = this->Settled();
  ASSERT_TRUE(screen.SavePng(shown, this->Shot("kept-list-box")));
  const ScreenRect& r = box.rect;
  EXPECT_EQ(this->TopmostAt(r.x + r.w / 2, r.y + r.h / 2).window, box.window) << "not on top; " << this->Stack();
  EXPECT_TRUE(this->StackedAbove(box.window, main.window)) << this->Stack();

  const std::string copyPath = NativeToPath(this->scratch.program.Path()) + "/" + this->copy;
  ExpectWholeTextIn(box, shown, DamagedListNotice(kMusicListFile, copyPath).text);

  screen.Key("Return");
  ASSERT_TRUE(this->Gone(box.window)) << "Enter did not close the box";
  // A window manager may keep the closed box's frame up a moment longer.
  const XClient under = this->WaitFor([&] {
    const XClient seen = this->TopmostAt(r.x + r.w / 2, r.y + r.h / 2);
    return seen.window == main.window ? seen : XClient{};
  });
  EXPECT_EQ(under.window, main.window) << "the main window is not on top where the box was; " << this->Stack();

  // The next start: the main window, no box; the start-up says when it has told all it had to.
  ASSERT_EQ(kill(this->child, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(this->child, status, std::chrono::seconds(60))) << "still running after SIGTERM";
  this->child = -1;
  ScratchFolder logs;
  this->child = this->scratch.Start({"DISPLAY=" + this->x->Display(), "SDL_VIDEODRIVER=x11", "ORVANE_TRACE=info"},
                                    logs.File("stderr.txt"));
  ASSERT_GT(this->child, 0);
  const XClient again = this->MainWindow();
  ASSERT_NE(again.window, 0u) << "no main window within a minute";
  ASSERT_TRUE(testwait::Until(
      [&] { return ReadFile(logs.File("stderr.txt")).find("start-up notices: 0 told") != std::string::npos; }))
      << ReadFile(logs.File("stderr.txt"));
  this->Settled();
  EXPECT_EQ(this->TitledNow(title, {again.window}).window, 0u) << "a box again; " << this->Stack();
  EXPECT_TRUE(fs::exists(this->scratch.program.File(this->copy))) << "the copy stays";
}

template <typename Wm>
class UnreadableSettingsOnX11 : public NoticeDesktop<Wm> {
 protected:
  // The settings on a drive that is not mounted.
  void BeforeStart() override {
    const std::string settings = this->scratch.program.File("Quenzo.ini");
    fs::remove(settings);
    fs::create_symlink("/media/unmounted/Quenzo.ini", settings);
  }
};

TYPED_TEST_SUITE(UnreadableSettingsOnX11, WindowManagers, WmName);

TYPED_TEST(UnreadableSettingsOnX11, TheBoxAboveTheMainWindowSaysItWhole) {
  const auto [main, box] = this->MainWindowAndBox();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  ASSERT_NE(box.window, 0u) << "no box; " << this->Stack();
  const std::vector<std::uint32_t> shown = this->Settled();
  ASSERT_TRUE(this->screen->SavePng(shown, this->Shot("unreadable-settings-box")));
  EXPECT_TRUE(this->StackedAbove(box.window, main.window)) << this->Stack();
  ExpectWholeTextIn(box, shown, UnreadableSettingsNotice().text);
  EXPECT_EQ(fs::read_symlink(this->scratch.program.File("Quenzo.ini")), "/media/unmounted/Quenzo.ini");
}

}  // namespace
