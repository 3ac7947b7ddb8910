// The program's modal windows beside another program's window (a plain window of x11_plain_window, a
// process of its own) on a 1024x768 X desktop under openbox: the window of the other program comes in
// front of the voice dialog, of the about box and of a message box (the lock refusal) when the user
// clicks it, and the program's window comes in front again when the user clicks that; the about box
// still comes above the effects window while that is open, and above the voice adjustment window
// whenever the program is in front, but not above the other program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DesktopFixture.h"
#include "DisplayProcess.h"

namespace {

using namespace x11desktop;

constexpr std::uint32_t kOtherColour = 0xB0308F;
constexpr const char* kOtherTitle = "another program";
constexpr int kOtherW = 240, kOtherH = 160;

// Another program's window on the desktop, ended with the object.
class AnotherProgram {
 public:
  AnotherProgram(const std::string& display, const ScreenRect& r) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X", kOtherColour);
    pid_ = StartOnDisplay(display, {ORV_PLAIN_WINDOW, std::to_string(r.x), std::to_string(r.y),
                                    std::to_string(r.w), std::to_string(r.h), colour, kOtherTitle});
  }
  ~AnotherProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  AnotherProgram(const AnotherProgram&) = delete;
  AnotherProgram& operator=(const AnotherProgram&) = delete;

 private:
  pid_t pid_ = -1;
};

// Where the other program's window asks to lie, over a corner of the program's window, half of it
// outside, and which corner that is.
struct Corner {
  ScreenRect other;
  bool right = false, down = false;
};

// The first corner of `w` where the other window fits on the screen.
Corner CornerOf(const ScreenRect& w) {
  for (const auto& [right, down] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
    const ScreenRect r{right ? w.x + w.w - kOtherW / 2 : w.x - kOtherW / 2,
                       down ? w.y + w.h - kOtherH / 2 : w.y - kOtherH / 2, kOtherW, kOtherH};
    if (OnScreen(r)) return {r, right, down};
  }
  return {};
}

// Where two windows meet; empty where they do not.
ScreenRect Meet(const ScreenRect& a, const ScreenRect& b) {
  const int left = std::max(a.x, b.x), right = std::min(a.x + a.w, b.x + b.w);
  const int top = std::max(a.y, b.y), bottom = std::min(a.y + a.h, b.y + b.h);
  return left < right && top < bottom ? ScreenRect{left, top, right - left, bottom - top} : ScreenRect{};
}

Spot Centre(const ScreenRect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Pixels of the area that show the other program's colour.
int OtherPixels(const std::vector<std::uint32_t>& screen, const ScreenRect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += screen[At(x, y)] == kOtherColour;
  return n;
}

class AnotherProgramOnX11 : public DesktopOnX11<UnderOpenbox> {
 protected:
  // The highest window of the stack that shows on the screen (the manager keeps one of its own off it).
  XClient TopOnScreen() {
    XClient top;
    for (const XClient& c : screen->Clients())
      if (Meet(c.rect, ScreenRect{0, 0, kScreenW, kScreenH}).w > 0) top = c;
    return top;
  }

  // With `mine` (a modal window of the program) on top, another program's window opens over its
  // corner; the user clicks the caption of `mine`, then the other window, then that caption again:
  // each click brings the clicked window in front where the two meet, as the screen shows; the
  // other window comes to the top of the whole stack. Whenever the program is in front, `mine` is
  // above the program's windows `under` where they meet, in the stack and on the screen.
  void ExpectEachInFrontWhenClicked(const XClient& mine, const char* shot, const std::vector<XClient>& under = {}) {
    const Corner corner = CornerOf(mine.rect);
    ASSERT_GT(corner.other.w, 0) << "no corner of " << Describe(mine.rect)
                                 << " leaves room for the other window";
    AnotherProgram program(x->Display(), corner.other);
    const XClient other = Titled(kOtherTitle, {}, 30);
    ASSERT_NE(other.window, 0u) << "the other program's window did not show";
    const ScreenRect meet = Meet(mine.rect, other.rect);
    ASSERT_GT(meet.w * meet.h, 0) << "the other window " << Describe(other.rect) << " is not over "
                                  << Describe(mine.rect);
    // Looked at away from the edges, where a skinned frame's cut corners let what lies below show.
    const Spot centre = Centre(meet);
    const ScreenRect looked{centre.x - meet.w / 4, centre.y - meet.h / 4, meet.w / 2, meet.h / 2};
    // Of the other window, its quarter away from the program's; of the program's caption, its end
    // away from the other window.
    const Spot outside{other.rect.x + other.rect.w * (corner.right ? 3 : 1) / 4,
                       other.rect.y + other.rect.h * (corner.down ? 3 : 1) / 4};
    const Spot caption{mine.rect.x + mine.rect.w * (corner.right ? 1 : 3) / 4,
                       mine.rect.y + kCaptionHeight / 2};
    const struct {
      const char* step;
      Spot click;
      unsigned long front;
      bool otherShown;
    } kSteps[] = {
        {"the program's window clicked", caption, mine.window, false},
        {"the other program's window clicked", outside, other.window, true},
        {"the program's window clicked again", caption, mine.window, false},
    };
    for (const auto& s : kSteps) {
      SCOPED_TRACE(s.step);
      screen->Click(s.click.x, s.click.y);
      // Until the window manager has restacked them, as the click asks.
      WaitFor([&] {
        const XClient top = TopmostAt(centre.x, centre.y);
        return top.window == s.front ? top : XClient{};
      });
      const std::vector<std::uint32_t> now = Settled();
      ASSERT_TRUE(
          screen->SavePng(now, Shot((std::string(shot) + "-" + (s.otherShown ? "other" : "mine")).c_str())));
      EXPECT_EQ(TopmostAt(centre.x, centre.y).window, s.front) << Stack();
      if (s.otherShown) {
        EXPECT_EQ(OtherPixels(now, looked), looked.w * looked.h)
            << "the screen does not show the other window";
        EXPECT_EQ(TopOnScreen().window, other.window) << "the other window is not on top; " << Stack();
        continue;
      }
      EXPECT_EQ(OtherPixels(now, looked), 0) << "the screen shows the other window over the program's";
      for (const XClient& u : under) {
        EXPECT_TRUE(StackedAbove(mine.window, u.window)) << "below " << u.window << "; " << Stack();
        const ScreenRect both = Meet(mine.rect, Find(u.window).rect);
        const Spot at = Centre(both);
        if (both.w > 0) {
          EXPECT_EQ(TopmostAt(at.x, at.y).window, mine.window) << Stack();
        }
      }
    }
  }
};

TEST_F(AnotherProgramOnX11, ComesInFrontOfTheVoiceDialogWhenClicked) {
  const XClient main = MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const XClient dialog = ProductionDialog(main);
  ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
  Settled();
  ExpectEachInFrontWhenClicked(dialog, "another-program-voice-dialog");
}

TEST_F(AnotherProgramOnX11, ComesInFrontOfTheAboutBoxWhichStillComesAboveTheEffectsWindow) {
  const XClient main = MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  XClient about = AboutBox(main, "another-program-about");
  ASSERT_NE(about.window, 0u) << "no about box";
  ExpectEachInFrontWhenClicked(about, "another-program-about");
  screen->Key("Return");
  ASSERT_TRUE(Gone(about.window)) << "Enter did not close the about box";

  Click(main, kMixTabX, kTabRowY);
  Settled();
  ClickAt(main, kEffectsButton);
  const XClient effects = NewWindow({main.window}, 100);
  ASSERT_NE(effects.window, 0u) << "no effects window";
  const std::vector<std::uint32_t> before = Settled();
  about = AboutBox(main, "another-program-about-over-effects");
  ASSERT_NE(about.window, 0u) << "no about box over the effects window";
  const ScreenRect meet = Meet(about.rect, Find(effects.window).rect);
  ASSERT_GT(meet.w * meet.h, 0) << "the about box " << Describe(about.rect)
                                << " and the effects window do not meet";
  const Spot centre = Centre(meet);
  EXPECT_EQ(TopmostAt(centre.x, centre.y).window, about.window) << Stack();
  EXPECT_GT(Differing(before, Settled(), meet), meet.w * meet.h / 3)
      << "the screen does not show the about box there";
}

// While the voice adjustment window (which stays on top of the program's windows) shows, the about
// box is above it but not above another program the user activates.
TEST_F(AnotherProgramOnX11, ComesInFrontOfTheAboutBoxWhichStaysAboveTheVoiceWindow) {
  const XClient main = MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  Click(main, kAdsTabX, kTabRowY);
  Settled();
  ClickAt(main, kVoiceButton);
  const XClient voice = NewWindow({main.window}, 100);
  ASSERT_NE(voice.window, 0u) << "no voice adjustment window";
  Settled();
  const XClient about = AboutBox(main, "another-program-about-over-voice");
  ASSERT_NE(about.window, 0u) << "no about box over the voice adjustment window";
  ASSERT_GT(Meet(about.rect, Find(voice.window).rect).w, 0) << "the about box and the voice window do not meet";
  ExpectEachInFrontWhenClicked(about, "another-program-about-over-voice", {voice});
}

// The program finds a folder where its lock goes and shows its refusal, a message box, alone.
class AnotherProgramBesideTheLockRefusal : public AnotherProgramOnX11 {
 protected:
  void BeforeStart() override { ASSERT_EQ(mkdir(scratch.program.File("Orvane.lock").c_str(), 0755), 0); }
};

TEST_F(AnotherProgramBesideTheLockRefusal, ComesInFrontOfTheBoxWhenClicked) {
  const XClient box = WaitFor([&] {
    for (const XClient& c : screen->Clients())
      if (c.rect.w >= 100 && c.rect.h >= 50) return c;
    return XClient{};
  });
  ASSERT_NE(box.window, 0u) << "no lock refusal";
  Settled();
  ExpectEachInFrontWhenClicked(box, "another-program-lock-box");
}

}  // namespace
