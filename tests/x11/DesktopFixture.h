// The real program on a 1024x768 X desktop, once without a window manager and once under openbox:
// the fixture that starts it there with the local catalogue server, and what its cases share to
// find windows, their stacking and what the screen shows.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Openbox.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace x11desktop {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr std::uint32_t kKeyGreen = 0x00FE00;
constexpr int kScreenW = 1024, kScreenH = 768;
// From the main window's top-left corner: the tabs, the produced-advertisement page's "制作" and
// "音效" buttons, the mix page's "输出音效调整" and "合成" buttons, and the first row of the music list.
constexpr int kTabRowY = 81;
constexpr int kMusicTabX = 42, kAdsTabX = 145, kMixTabX = 246;
struct Spot {
  int x, y;
};
constexpr Spot kMakeButton{75, 237}, kVoiceButton{421, 237}, kEffectsButton{84, 292}, kMixButton{355, 298},
    kMusicRow{120, 343};
// From the production dialog's top-left corner: the artist box's arrow, the first advertisement of
// the list, "选择编辑广告", the advertisement's text on the editing tab and "确认".
constexpr Spot kArtistArrow{190, 103}, kFirstAd{167, 181}, kEditAdButton{667, 133}, kAdText{30, 431},
    kConfirm{605, 506};
// From the main window's top-left corner: the caption's icon.
constexpr Spot kCaptionIcon{14, 9};
// From a menu's top edge down into its first item, and from its bottom edge up into its last.
constexpr int kFirstItemFromTop = 12, kLastItemFromBottom = 12;
// The minimise and close boxes, from a skinned window's top-right corner; the caption's top band is
// 13 pixels high.
constexpr int kMinimiseFromRight = 34, kMinimiseY = 13, kTopBandY = 4;
constexpr int kCloseFromRight = 12, kCloseY = 13, kCaptionHeight = 33;
// How long a wait for the box at the end of a whole encoding (a voice, a mix) may last.
constexpr int kWholeEncodingSeconds = static_cast<int>(testwait::kWholeEncodingLimit.count());

struct WithoutWindowManager {
  static constexpr bool kOpenbox = false;
  static constexpr const char* kName = "WithoutWindowManager";
};
struct UnderOpenbox {
  static constexpr bool kOpenbox = true;
  static constexpr const char* kName = "UnderOpenbox";
};

struct WmName {
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};

inline std::string ArtifactPath(const std::string& name) {
  fs::path dir = fs::path(ORV_BIN_DIR).parent_path() / "test-artifacts";
  fs::create_directories(dir);
  return (dir / name).string();
}

inline int Count(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

inline size_t At(int x, int y) {
  return static_cast<size_t>(y) * static_cast<size_t>(kScreenW) + static_cast<size_t>(x);
}

// Pixels that differ within `r`, leaving out those in `hole`.
inline int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const ScreenRect& r,
                     const ScreenRect& hole = {}) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenH); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kScreenW); ++x) {
      const bool left = x >= hole.x && x < hole.x + hole.w && y >= hole.y && y < hole.y + hole.h;
      n += !left && a[At(x, y)] != b[At(x, y)];
    }
  return n;
}

// A wait status as a failure's message tells it.
inline std::string HowEnded(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

inline int Painted(const std::vector<std::uint32_t>& screen, const ScreenRect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenH); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kScreenW); ++x) n += screen[At(x, y)] != 0;
  return n;
}

inline bool OnScreen(const ScreenRect& r) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= kScreenW && r.y + r.h <= kScreenH;
}

inline std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

// A case's desktop: the X server, openbox on it when the case asks, and the test's connection to it;
// why the case is skipped when the server or the manager cannot run, else empty.
template <typename Wm>
std::string OpenDesktop(std::unique_ptr<XvfbServer>* x, std::unique_ptr<Openbox>* wm,
                        std::unique_ptr<XScreen>* screen) {
  *x = std::make_unique<XvfbServer>("1024x768x24");
  if (!(*x)->Running()) return (*x)->Why();
  if (Wm::kOpenbox) {
    *wm = std::make_unique<Openbox>((*x)->Display());
    if (!(*wm)->Running()) return (*wm)->Why();
  }
  *screen = std::make_unique<XScreen>((*x)->Display());
  return "";
}

template <typename Wm>
class DesktopOnX11 : public ::testing::Test {
 protected:
  ScratchProgram scratch;
  std::unique_ptr<XvfbServer> x;
  std::unique_ptr<Openbox> wm;
  std::unique_ptr<XScreen> screen;
  std::unique_ptr<CatalogueServer> server;
  pid_t child = -1;

  void SetUp() override {
    if (const std::string skip = OpenDesktop<Wm>(&x, &wm, &screen); !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(screen->Open());
    ASSERT_TRUE(screen->HasXTest());
    server = std::make_unique<CatalogueServer>();
    ASSERT_TRUE(server->Running());
    scratch.Install({"Orvane"}, {"Orvane", "skin", "Telqua", "Brevix"});
    WriteFile(scratch.program.File("Quenzo.ini"),
              "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server->DataBase() + "\n" +
                  Gb("广告制作内容访问路径") + "=" + server->ClipBase() + "\n");
    BeforeStart();
    std::vector<std::string> environment = Environment();
    environment.insert(environment.end(), {"DISPLAY=" + x->Display(), "SDL_VIDEODRIVER=x11"});
    child = scratch.Start(environment);
    ASSERT_GT(child, 0);
  }

  // What a case puts into the program folder before the program starts.
  virtual void BeforeStart() {}
  // Variables a case adds to the program's environment.
  virtual std::vector<std::string> Environment() const { return {}; }

  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  std::string Shot(const char* what) const {
    return ArtifactPath(std::string("x11-desktop-") + Wm::kName + "-" + what + ".png");
  }

  // The screen, settled, once more than `pixels` pixels of `r` (outside `hole`) differ from
  // `before`, or the time is up: a change the program makes when it gets to it.
  std::vector<std::uint32_t> ChangedFrom(const std::vector<std::uint32_t>& before, const ScreenRect& r, int pixels,
                                         const ScreenRect& hole = {}) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && Differing(before, screen->Grab(), r, hole) <= pixels)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return Settled();
  }

  // Polls until `found` gives a window, or the time is up.
  template <typename Find>
  XClient WaitFor(Find found, int seconds = static_cast<int>(testwait::kLimit.count())) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
      XClient c = found();
      if (c.window != 0) return c;
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = -1;
        ADD_FAILURE() << "the program ended: " << HowEnded(status);
        return {};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  XClient Largest() {
    XClient best;
    for (const XClient& c : screen->Clients())
      if (c.rect.w >= 500 && c.rect.h >= 300 && c.rect.w * c.rect.h > best.rect.w * best.rect.h) best = c;
    return best;
  }

  // The main window once it shows, mostly painted, and the screen has settled.
  XClient MainWindow() {
    XClient main = WaitFor([&] { return Largest(); });
    if (main.window == 0) return main;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && Painted(screen->Grab(), main.rect) < main.rect.w * main.rect.h / 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Settled();
    return main;
  }

  // A window other than those named, once it appears.
  XClient NewWindow(const std::vector<unsigned long>& known, int minWidth) {
    return WaitFor(
        [&] {
          for (const XClient& c : screen->Clients())
            if (c.rect.w >= minWidth && std::find(known.begin(), known.end(), c.window) == known.end()) return c;
          return XClient{};
        });
  }

  XClient Find(unsigned long window) {
    for (const XClient& c : screen->Clients())
      if (c.window == window) return c;
    return {};
  }

  // From one listing of the screen: a pop-up that comes or goes between two listings moves the
  // indices of every window above it.
  bool StackedAbove(unsigned long upper, unsigned long lower) {
    int u = -1, l = -1;
    const std::vector<XClient> all = screen->Clients();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].window == upper) u = static_cast<int>(i);
      if (all[i].window == lower) l = static_cast<int>(i);
    }
    return l >= 0 && u > l;
  }

  // The screen once two grabs in a row, some time apart, are the same.
  std::vector<std::uint32_t> Settled() {
    std::vector<std::uint32_t> last = screen->Grab();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::vector<std::uint32_t> now = screen->Grab();
      if (now == last) return now;
      last = std::move(now);
    }
    return last;
  }

  void Click(const XClient& on, int x, int y) { screen->Click(on.rect.x + x, on.rect.y + y); }
  void ClickAt(const XClient& on, Spot p) { Click(on, p.x, p.y); }

  // The window at the top of the stack at that point of the screen.
  XClient TopmostAt(int x, int y) {
    XClient top;
    for (const XClient& c : screen->Clients())
      if (x >= c.rect.x && x < c.rect.x + c.rect.w && y >= c.rect.y && y < c.rect.y + c.rect.h) top = c;
    return top;
  }

  // A new window is on top at its centre and the screen shows it there: most of its area changed
  // from the screen before it opened.
  void ExpectShownOnTop(const XClient& w, const std::vector<std::uint32_t>& before, const char* shot) {
    ASSERT_NE(w.window, 0u) << shot << ": no window opened";
    // A window shows some time after it maps, when the program gets to paint it.
    const std::vector<std::uint32_t> now = ChangedFrom(before, w.rect, w.rect.w * w.rect.h / 3);
    ASSERT_TRUE(screen->SavePng(now, Shot(shot)));
    const ScreenRect& r = w.rect;
    EXPECT_EQ(TopmostAt(r.x + r.w / 2, r.y + r.h / 2).window, w.window) << shot << " is not on top; " << Stack();
    EXPECT_GT(Differing(before, now, r), r.w * r.h / 3) << shot << " does not show " << Describe(r);
  }

  // The shown windows from the bottom up, for a failure's message.
  std::string Stack() {
    std::string out = "stack from the bottom:";
    for (const XClient& c : screen->Clients()) out += " " + std::to_string(c.window) + " " + Describe(c.rect) + ";";
    return out;
  }

  std::vector<unsigned long> Known() {
    std::vector<unsigned long> out;
    for (const XClient& c : screen->Clients()) out.push_back(c.window);
    return out;
  }

  // The first clip of the music page becomes the music of the mix: a double click on its row.
  void ChooseFirstMusic(const XClient& main) {
    Click(main, kMusicTabX, kTabRowY);
    Settled();
    ClickAt(main, kMusicRow);
    ClickAt(main, kMusicRow);
    Settled();
  }

  // The production dialog, from "制作广告" of the advertisement page (the page may still be filling
  // its list when the first click comes), once it shows; none within a minute.
  XClient ProductionDialog(const XClient& main) {
    Click(main, kAdsTabX, kTabRowY);
    XClient dialog;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (dialog.window == 0 && Clock::now() < deadline) {
      Click(main, kMakeButton.x, kMakeButton.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      for (const XClient& c : screen->Clients())
        if (c.window != main.window && c.rect.w >= 500 && c.rect.h >= 300) dialog = c;
    }
    return dialog;
  }

  // The phrase dialog, from the first item of the menu of the production dialog's text, with the
  // caret where it was put; shown on top (its picture saved as `shot`).
  XClient PhraseDialog(const XClient& dialog, const char* shot) {
    const std::vector<std::uint32_t> before = Settled();
    std::vector<unsigned long> known = Known();
    screen->RightClick(dialog.rect.x + kAdText.x, dialog.rect.y + kAdText.y);
    const XClient menu = NewWindow(known, 20);
    if (menu.window == 0) return {};
    known = Known();
    screen->Click(menu.rect.x + menu.rect.w / 2, menu.rect.y + kFirstItemFromTop);
    const XClient phrases = NewWindow(known, 200);
    ExpectShownOnTop(phrases, before, shot);
    return phrases;
  }

  // The about box from the main window's caption icon, shown on top (its picture saved as `shot`).
  XClient AboutBox(const XClient& main, const char* shot) {
    std::vector<unsigned long> known = Known();
    ClickAt(main, kCaptionIcon);
    const XClient menu = NewWindow(known, 20);
    if (menu.window == 0) return {};
    const std::vector<std::uint32_t> before = Settled();
    known = Known();
    screen->Click(menu.rect.x + menu.rect.w / 2, menu.rect.y + menu.rect.h - kLastItemFromBottom);
    const XClient about = NewWindow(known, 100);
    ExpectShownOnTop(about, before, shot);
    return about;
  }

  // A shown window other than those named with that title (UTF-8).
  XClient TitledNow(const std::string& title, const std::vector<unsigned long>& others) {
    XClient found;
    for (const XClient& c : screen->Clients())
      if (std::find(others.begin(), others.end(), c.window) == others.end() &&
          screen->Bytes(c.window, "_NET_WM_NAME") == title)
        found = c;
    return found;
  }

  // The same once one shows.
  XClient Titled(const std::string& title, const std::vector<unsigned long>& others, int seconds) {
    return WaitFor([&] { return TitledNow(title, others); }, seconds);
  }

  // Waits until the window has closed.
  bool Gone(unsigned long window) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && Find(window).window != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return Find(window).window == 0;
  }
};

using WindowManagers = ::testing::Types<WithoutWindowManager, UnderOpenbox>;

}  // namespace x11desktop
