// The real program as a citizen of a 1024x768 X desktop, once without a window manager and once
// under openbox: titles and icons for the window manager, windows placed on the screen, areas
// uncovered by another client painted again, no sizing from a fixed frame's top band, minimise
// and restore through the window manager, owned dialogs transient for their owner, and the
// library windows cut to their shape. Each case starts the program once and runs its steps in
// order, as a user would.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DesktopFixture.h"
#include "platform/base/CodePage.h"

namespace {

using namespace x11desktop;

TYPED_TEST_SUITE(DesktopOnX11, WindowManagers, WmName);

TYPED_TEST(DesktopOnX11, MainWindowTitleScreenRepaintSizingMinimiseAndOwnedDialog) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  std::vector<std::uint32_t> shown = this->Settled();
  ASSERT_TRUE(screen.SavePng(shown, this->Shot("main")));

  {
    SCOPED_TRACE("the caption in UTF-8 and the program's icon for the window manager");
    const std::string name = screen.Bytes(main.window, "_NET_WM_NAME");
    const std::string local = GbToUtf8(Gb("Sonnabri  V1.3.6 本地版【简称：Ketravo】"));
    const std::string online = GbToUtf8(Gb("Sonnabri  V1.3.6 网络PC终端版【简称：Ketravo】"));
    EXPECT_TRUE(name == local || name == online) << name;
    EXPECT_EQ(screen.Bytes(main.window, "WM_NAME"), name);
    const std::vector<unsigned long> icon = screen.Longs(main.window, "_NET_WM_ICON");
    EXPECT_GE(icon.size(), 3u) << "no _NET_WM_ICON";
    if (icon.size() >= 3) {
      EXPECT_GT(icon[0], 0u);
      EXPECT_GT(icon[1], 0u);
      EXPECT_GE(icon.size(), 2 + icon[0] * icon[1]);
    }
  }

  {
    SCOPED_TRACE("the main window lies wholly on the 1024x768 screen");
    EXPECT_TRUE(OnScreen(main.rect)) << Describe(main.rect);
  }

  {
    SCOPED_TRACE("an area uncovered by another client is painted again within a second");
    const ScreenRect area{main.rect.x + 100, main.rect.y + 150, 240, 160};
    const unsigned long cover = screen.Cover(area, 0xFF00FF);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen.Uncover(cover);
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    std::vector<std::uint32_t> now = screen.Grab();
    while (Clock::now() < deadline && Differing(shown, now, area) > area.w * area.h / 50) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      now = screen.Grab();
    }
    ASSERT_TRUE(screen.SavePng(now, this->Shot("uncovered")));
    EXPECT_LE(Differing(shown, now, area), area.w * area.h / 50);
    EXPECT_EQ(Count(now, 0xFF00FF), 0) << "the other client's colour stays";
  }

  {
    SCOPED_TRACE("a drag on the fixed frame's top band does not size the window");
    const int x = main.rect.w / 2;
    screen.Press(main.rect.x + x, main.rect.y + kTopBandY);
    for (int dy = 5; dy <= 40; dy += 5) {
      screen.MoveTo(main.rect.x + x, main.rect.y + kTopBandY + dy);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    screen.Release(main.rect.x + x, main.rect.y + kTopBandY + 40);
    this->Settled();
    const XClient after = this->Find(main.window);
    EXPECT_EQ(after.rect.w, main.rect.w);
    EXPECT_EQ(after.rect.h, main.rect.h);
    EXPECT_EQ(after.rect.y, main.rect.y) << "nor moves it";
  }

  {
    SCOPED_TRACE("the minimise box iconifies through the window manager; activation restores it painted");
    shown = this->Settled();
    // Where the window is now, whatever the steps before did to it.
    const XClient before = this->Find(main.window);
    ASSERT_NE(before.window, 0u);
    this->Click(before, before.rect.w - kMinimiseFromRight, kMinimiseY);
    if (TypeParam::kOpenbox) {
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      while (Clock::now() < deadline && !screen.Iconic(main.window))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_TRUE(screen.Iconic(main.window)) << "the main window is not iconic";
      EXPECT_EQ(this->Find(main.window).window, 0u) << "an iconic window is not on the screen";
      screen.Activate(main.window);
      const XClient back = this->WaitFor([&] { return this->Find(main.window); }, 10);
      EXPECT_EQ(back.window, main.window) << "activation did not bring the window back";
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      EXPECT_EQ(this->Find(main.window).window, main.window) << "without a window manager it stays on screen";
    }
    const std::vector<std::uint32_t> now = this->Settled();
    ASSERT_TRUE(screen.SavePng(now, this->Shot("restored")));
    // Below the caption, whose colours follow activation.
    const ScreenRect body{before.rect.x, before.rect.y + kCaptionHeight, before.rect.w, before.rect.h - kCaptionHeight};
    EXPECT_GT(Painted(now, body), body.w * body.h / 2);
    EXPECT_LE(Differing(shown, now, body), body.w * body.h / 20) << "painted as before";
  }

  {
    SCOPED_TRACE("the production dialog is a dialog transient for the main window, above it");
    const XClient dialog = this->ProductionDialog(main);
    ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
    EXPECT_EQ(screen.TransientFor(dialog.window), main.window);
    const std::vector<std::string> types = screen.AtomNames(dialog.window, "_NET_WM_WINDOW_TYPE");
    EXPECT_NE(std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG"), types.end());
    // A click on the main window leaves the modal dialog above it.
    this->Click(main, 30, main.rect.h - 20);
    this->Settled();
    EXPECT_TRUE(this->StackedAbove(dialog.window, main.window)) << "the main window rose above its modal dialog";
    EXPECT_TRUE(OnScreen(dialog.rect)) << Describe(dialog.rect);
  }
}

// The two library windows open over the main window's buttons, so each is checked on its own: the
// voice adjustment window is closed by its close box before the effects window opens.
TYPED_TEST(DesktopOnX11, LibraryWindowsOnScreenAndCutToTheirShape) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";

  this->Click(main, kAdsTabX, kTabRowY);
  this->Settled();
  this->Click(main, kVoiceButton.x, kVoiceButton.y);
  const XClient voice = this->NewWindow({main.window}, 100);
  ASSERT_NE(voice.window, 0u) << "no voice adjustment window";
  std::vector<std::uint32_t> now = this->Settled();
  ASSERT_TRUE(screen.SavePng(now, this->Shot("voice")));
  const XClient voiceShown = this->Find(voice.window);
  EXPECT_TRUE(OnScreen(voiceShown.rect)) << Describe(voiceShown.rect);
  // Its own position lies off the screen: it opens over the window it was opened from.
  const int dx = (voiceShown.rect.x + voiceShown.rect.w / 2) - (main.rect.x + main.rect.w / 2);
  const int dy = (voiceShown.rect.y + voiceShown.rect.h / 2) - (main.rect.y + main.rect.h / 2);
  EXPECT_LE(std::abs(dx), 40) << Describe(voiceShown.rect) << " is not over " << Describe(main.rect);
  EXPECT_LE(std::abs(dy), 40) << Describe(voiceShown.rect) << " is not over " << Describe(main.rect);
  EXPECT_EQ(Count(now, kKeyGreen), 0) << "the key colour shows with the voice adjustment window open";
  this->Click(voiceShown, voiceShown.rect.w - kCloseFromRight, kCloseY);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline && this->Find(voice.window).window != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(this->Find(voice.window).window, 0u) << "the voice adjustment window's close box";
  // The keyboard goes back to the main window.
  const auto focusDeadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < focusDeadline && screen.Focus() != main.window)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(screen.Focus(), main.window) << "the keyboard focus is not given back";

  this->Click(main, kMixTabX, kTabRowY);
  this->Settled();
  this->Click(main, kEffectsButton.x, kEffectsButton.y);
  const XClient effects = this->NewWindow({main.window, voice.window}, 100);
  ASSERT_NE(effects.window, 0u) << "no effects window";
  now = this->Settled();
  ASSERT_TRUE(screen.SavePng(now, this->Shot("effects")));
  const XClient effectsShown = this->Find(effects.window);
  EXPECT_TRUE(OnScreen(effectsShown.rect)) << Describe(effectsShown.rect);
  EXPECT_EQ(Count(now, kKeyGreen), 0) << "the key colour shows with the effects window open";
}

}  // namespace
