// What the user sees of the program's stacked windows on a 1024x768 X desktop, once without a window
// manager and once under openbox: the production dialog's artist list, the text box's menu, the box
// that follows "确认" and the about box each open on top where the screen shows them; the main window
// takes no click while a modal box is up and takes one after; the first click or key after the phrase
// dialog closes, or after Alt+Tab away from a box and back, counts; an idle dialog costs next to no
// processor time; a manager started late draws no title bar of its own; the effects window keeps the
// place the manager's move gives it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "DesktopFixture.h"

namespace {

using namespace x11desktop;

// Processor time over wall time an idle program may take; painting without pause takes most of a core.
constexpr double kIdleShare = 0.10;

// The program's processor time (user and system) in seconds, from /proc.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(in, text);
  const size_t end = text.rfind(')');  // the name may hold spaces
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core the program used over a few idle seconds.
double IdleShare(pid_t pid) {
  const double before = CpuSeconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double used = CpuSeconds(pid) - before;
  return used / std::chrono::duration<double>(Clock::now() - start).count();
}

template <typename Wm>
class StackingOnX11 : public DesktopOnX11<Wm> {};

TYPED_TEST_SUITE(StackingOnX11, WindowManagers, WmName);

TYPED_TEST(StackingOnX11, ListsMenusAndBoxesOnTopModalBoxesHoldTheOwnerAndIdleDialogsStayIdle) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const double idleAlone = IdleShare(this->child);

  const XClient dialog = this->ProductionDialog(main);
  ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
  std::vector<std::uint32_t> before = this->Settled();
  ASSERT_TRUE(screen.SavePng(before, this->Shot("dialog")));
  std::printf("production dialog at %s\n", Describe(dialog.rect).c_str());
  const double idleDialog = IdleShare(this->child);
  std::printf("idle processor share: %.3f alone, %.3f with the production dialog open\n", idleAlone, idleDialog);
  this->RecordProperty("idle_share_alone", std::to_string(idleAlone));
  this->RecordProperty("idle_share_dialog", std::to_string(idleDialog));
  EXPECT_LT(idleAlone, kIdleShare);
  EXPECT_LT(idleDialog, kIdleShare) << "the program paints without pause with the dialog open";

  {
    SCOPED_TRACE("the artist box's list");
    const std::vector<unsigned long> known = this->Known();
    this->ClickAt(dialog, kArtistArrow);
    const XClient list = this->NewWindow(known, 20);
    this->ExpectShownOnTop(list, before, "artist-list");
    screen.Key("Escape");
  }

  {
    SCOPED_TRACE("the advertisement's text box and its menu");
    this->Settled();
    this->ClickAt(dialog, kFirstAd);
    this->Settled();
    this->ClickAt(dialog, kEditAdButton);
    before = this->Settled();
    ASSERT_TRUE(screen.SavePng(before, this->Shot("edit-tab")));
    // The caret at the start of the text, where the menu offers the first part's commands.
    this->ClickAt(dialog, kAdText);
    this->Settled();
    const std::vector<unsigned long> known = this->Known();
    screen.RightClick(dialog.rect.x + kAdText.x, dialog.rect.y + kAdText.y);
    const XClient menu = this->NewWindow(known, 20);
    this->ExpectShownOnTop(menu, before, "text-menu");
    screen.Key("Escape");
  }

  {
    // Once focus went to the main window as the phrase dialog closed, and the next click on "确认"
    // only gave the keyboard back; the step after this one clicks "确认" once.
    SCOPED_TRACE("the phrase dialog from the text's menu, closed with Escape");
    const XClient phrases = this->PhraseDialog(dialog, "phrase-dialog");
    ASSERT_NE(phrases.window, 0u) << "no phrase dialog";
    screen.Key("Escape");
    EXPECT_TRUE(this->Gone(phrases.window)) << "Escape did not close the phrase dialog";
  }

  XClient box;
  {
    SCOPED_TRACE("the box after 确认");
    before = this->Settled();
    this->ClickAt(dialog, kConfirm);
    // The voice's result box, known by its title (the production dialog's own): on a slow machine
    // another job's box may open beside it and close again.
    box = this->Titled(reinterpret_cast<const char*>(u8"广告人声制作"), {main.window, dialog.window},
                       kWholeEncodingSeconds);
    std::printf("box %lu at %s, keyboard on %lu\n", box.window, Describe(box.rect).c_str(), screen.Focus());
    this->ExpectShownOnTop(box, before, "confirmed-box");
  }

  {
    SCOPED_TRACE("the main window takes no click while the box is up, and one after");
    before = this->Settled();
    this->Click(main, kMixTabX, kTabRowY);
    std::vector<std::uint32_t> now = this->Settled();
    const ScreenRect body{main.rect.x, main.rect.y + kCaptionHeight, main.rect.w, main.rect.h - kCaptionHeight};
    EXPECT_LE(Differing(before, now, body), body.w * body.h / 100) << "the main window took a click under the box";
    if (TypeParam::kOpenbox) {
      // Away from the box and back: the first key after it counts.
      ASSERT_TRUE(screen.AltTab(20)) << "no window switcher";
      this->Settled();
      ASSERT_TRUE(screen.AltTab(20)) << "no window switcher";
      this->Settled();
    }
    screen.Key("Return");
    EXPECT_TRUE(this->Gone(box.window)) << "Enter did not close the box";
    before = this->Settled();
    this->Click(main, kMixTabX, kTabRowY);
    now = this->ChangedFrom(before, body, body.w * body.h / 20);
    ASSERT_TRUE(screen.SavePng(now, this->Shot("after-box")));
    EXPECT_GT(Differing(before, now, body), body.w * body.h / 20) << "the main window takes no click after the box";
  }

  {
    SCOPED_TRACE("the about box from the caption's system menu");
    before = this->Settled();
    std::vector<unsigned long> known = this->Known();
    this->ClickAt(main, kCaptionIcon);
    const XClient menu = this->NewWindow(known, 20);
    this->ExpectShownOnTop(menu, before, "system-menu");
    before = this->Settled();
    known = this->Known();
    screen.Click(menu.rect.x + menu.rect.w / 2, menu.rect.y + menu.rect.h - kLastItemFromBottom);
    const XClient about = this->NewWindow(known, 100);
    this->ExpectShownOnTop(about, before, "about");
    screen.Key("Return");
  }

  if (!TypeParam::kOpenbox) {
    SCOPED_TRACE("a window manager started late draws no title bar over the skinned caption");
    Openbox late(this->x->Display());
    ASSERT_TRUE(late.Running()) << late.Why();
    this->Settled();
    const XClient now = this->Find(main.window);
    for (const ScreenRect& frame : screen.TopLevels()) {
      const bool around = frame.x <= now.rect.x && frame.y <= now.rect.y &&
                          frame.x + frame.w >= now.rect.x + now.rect.w && frame.y + frame.h >= now.rect.y + now.rect.h;
      if (around) {
        EXPECT_EQ(frame.h, now.rect.h) << "a frame " << Describe(frame) << " around " << Describe(now.rect);
      }
    }
  }
}

// Under openbox: the effects window dragged with Alt stays where it was put, and above the main
// window, when the main window and then the effects window are clicked.
class EffectsWindowUnderOpenbox : public StackingOnX11<UnderOpenbox> {};

TEST_F(EffectsWindowUnderOpenbox, KeepsTheWindowManagersMove) {
  const XClient main = MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  Click(main, kMixTabX, kTabRowY);
  Settled();
  Click(main, kEffectsButton.x, kEffectsButton.y);
  const XClient effects = NewWindow({main.window}, 100);
  ASSERT_NE(effects.window, 0u) << "no effects window";
  Settled();
  const XClient at = Find(effects.window);
  constexpr int kDx = 70, kDy = 50;
  const int fromX = at.rect.x + at.rect.w / 2, fromY = at.rect.y + at.rect.h / 2;
  screen->AltDrag(fromX, fromY, fromX + kDx, fromY + kDy);
  Settled();
  XClient moved = Find(effects.window);
  EXPECT_EQ(moved.rect.x, at.rect.x + kDx);
  EXPECT_EQ(moved.rect.y, at.rect.y + kDy);
  Click(main, 30, main.rect.h - 20);
  Settled();
  screen->Click(moved.rect.x + moved.rect.w / 2, moved.rect.y + 10);
  const std::vector<std::uint32_t> now = Settled();
  ASSERT_TRUE(screen->SavePng(now, Shot("effects-moved")));
  moved = Find(effects.window);
  EXPECT_EQ(moved.rect.x, at.rect.x + kDx) << "the window went back";
  EXPECT_EQ(moved.rect.y, at.rect.y + kDy) << "the window went back";
  EXPECT_TRUE(StackedAbove(effects.window, main.window)) << "the effects window dropped below the main window";
}

}  // namespace
