// The real program's keys on a 1024x768 X desktop, without a window manager and under openbox:
// Alt+F4 closes the about box and the production dialog and ends the main window by its close path
// (the manager's close and the program's never both act), and Enter or Escape on a page tab while
// music plays asks before the program ends. The screens are saved to build/test-artifacts/.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "platform/user/MessageBoxLayout.h"
#include "platform/user/User.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

// The music page's "播放音乐" and the first row of its list, from the main window's top-left corner.
constexpr Spot kMusicPlay{308, 275}, kMusicRow{120, 343};
constexpr int kMusicTabX = 42;

// With a two-minute music clip listed, so that a preview keeps the program busy while the keys come.
template <typename Wm>
class KeysOnX11 : public DesktopOnX11<Wm> {
 protected:
  void BeforeStart() override {
    const std::string music = this->scratch.home.File("music.mp3");
    if (!cliptest::MakeMp3(music, 120.0, 44100, 2, "-b 128")) GTEST_SKIP() << "sox or lame missing";
    const ClipRecord clip = ScanClipInto(this->scratch.program.Path(), music, 1);
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kMusicListFile).c_str(), &clip, 1));
  }

  // Alt+F4 as the user presses it.
  void AltF4() { this->screen->Chord({"Alt_L", "F4"}); }

  // Alt+F4 on a window above the main window closes that window and nothing more.
  void ClosesAloneByAltF4(const XClient& window, const XClient& main, const char* shot) {
    this->Settled();
    AltF4();
    EXPECT_TRUE(this->Gone(window.window)) << "Alt+F4 left it open";
    ASSERT_TRUE(this->screen->SavePng(this->Settled(), this->Shot(shot)));
    EXPECT_NE(this->Find(main.window).window, 0u) << "the main window went with it";
  }

  // The program's exit status once it has ended; -1 when it still runs after a minute.
  int Ended() {
    int status = 0;
    if (!WaitForEnd(this->child, status, std::chrono::seconds(60))) return -1;
    this->child = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // A click on a page tab, which takes the keys, then the key once the tab's page shows (a window
  // manager may hold the click back while the key goes on); the close question, once it shows.
  XClient AskedByKeyOnPageTab(const XClient& main, int tabX, const char* key) {
    const std::vector<unsigned long> known = this->Known();
    const ScreenRect page{main.rect.x + 20, main.rect.y + 110, main.rect.w - 40, 300};
    const std::vector<std::uint32_t> before = this->screen->Grab();
    this->Click(main, tabX, kTabRowY);
    if (!testwait::Until([&] { return Differing(before, this->screen->Grab(), page) > page.w * page.h / 4; }))
      return {};
    this->screen->Key(key);
    return this->Titled("Ardento", known, static_cast<int>(testwait::kLimit.count()));
  }

  // A click on the question's "否", found as the box lays out its buttons.
  void AnswerNo(const XClient& box) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
    const RECT work{0, 0, kScreenW, kScreenH};
    const MessageBoxLayout layout =
        LayOutMessageBox(Gb("Ardento 还有音乐在播放或处理 是否停止退出(Y/N)").c_str(), "Ardento", 2, work);
    ASSERT_EQ(layout.buttons.size(), 2u);
    const RECT& no = layout.buttons[1];
    this->Click(box, (no.left + no.right) / 2 - frame.left, (no.top + no.bottom) / 2 - frame.top);
  }
};

TYPED_TEST_SUITE(KeysOnX11, WindowManagers, WmName);

TYPED_TEST(KeysOnX11, AltF4ClosesTheAboutBoxTheProductionDialogAndTheProgram) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";

  {
    SCOPED_TRACE("the about box, from the caption icon's menu");
    std::vector<unsigned long> known = this->Known();
    this->ClickAt(main, kCaptionIcon);
    const XClient menu = this->NewWindow(known, 20);
    ASSERT_NE(menu.window, 0u) << "no system menu";
    known = this->Known();
    screen.Click(menu.rect.x + menu.rect.w / 2, menu.rect.y + menu.rect.h - kLastItemFromBottom);
    const XClient about = this->NewWindow(known, 100);
    ASSERT_NE(about.window, 0u) << "no about box";
    this->ClosesAloneByAltF4(about, main, "alt-f4-about");
  }

  {
    SCOPED_TRACE("the production dialog");
    const XClient dialog = this->ProductionDialog(main);
    ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
    this->ClosesAloneByAltF4(dialog, main, "alt-f4-dialog");
  }

  SCOPED_TRACE("the main window, idle: its close path ends the program");
  this->AltF4();
  EXPECT_EQ(this->Ended(), 0);
}

TYPED_TEST(KeysOnX11, EnterOrEscapeOnAPageTabAsksWhileMusicPlays) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  // The music chosen by a double click on its row shows its waveform; "播放音乐" plays it.
  this->Click(main, kMusicTabX, kTabRowY);
  const ScreenRect wave{main.rect.x + 20, main.rect.y + 110, main.rect.w - 40, 130};
  std::vector<std::uint32_t> before = this->Settled();
  this->ClickAt(main, kMusicRow);
  this->ClickAt(main, kMusicRow);
  before = this->ChangedFrom(before, wave, 1000);
  this->ClickAt(main, kMusicPlay);
  // Its cursor moves over the waveform, so the screen does not settle from here on.
  ASSERT_TRUE(testwait::Until([&] { return Differing(before, screen.Grab(), wave) > 20; })) << "no music plays";
  ASSERT_TRUE(screen.SavePng(screen.Grab(), this->Shot("music-playing")));

  {
    SCOPED_TRACE("Enter on the advertisement page's tab, answered 否");
    const XClient box = this->AskedByKeyOnPageTab(main, kAdsTabX, "Return");
    ASSERT_NE(box.window, 0u) << "no question";
    ASSERT_TRUE(screen.SavePng(screen.Grab(), this->Shot("enter-question")));
    this->AnswerNo(box);
    EXPECT_TRUE(this->Gone(box.window));
    EXPECT_EQ(waitpid(this->child, nullptr, WNOHANG), 0) << "the program ended";
    EXPECT_NE(this->Find(main.window).window, 0u);
  }

  SCOPED_TRACE("Escape on the music page's tab, answered 是");
  const XClient box = this->AskedByKeyOnPageTab(main, kMusicTabX, "Escape");
  ASSERT_NE(box.window, 0u) << "no question";
  screen.Key("Return");
  EXPECT_EQ(this->Ended(), 0);
}

}  // namespace
