// The real program as a citizen of a 1024x768 X desktop, once without a window manager and once
// under openbox: titles and icons for the window manager, windows placed on the screen, areas
// uncovered by another client painted again, no sizing from a fixed frame's top band, minimise
// and restore through the window manager, owned dialogs transient for their owner, and the
// library windows cut to their shape. Each case starts the program once and runs its steps in
// order, as a user would.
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
#include "platform/base/CodePage.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kKeyGreen = 0x00FE00;
constexpr int kScreenW = 1024, kScreenH = 768;
// From the main window's top-left corner: the tabs, the produced-advertisement page's "制作" and
// "音效" buttons, the mix page's "输出音效调整" button.
constexpr int kTabRowY = 81;
constexpr int kAdsTabX = 145, kMixTabX = 246;
constexpr struct {
  int x, y;
} kMakeButton{75, 237}, kVoiceButton{421, 237}, kEffectsButton{84, 292};
// The minimise and close boxes, from a skinned window's top-right corner; the caption's top band is
// 13 pixels high.
constexpr int kMinimiseFromRight = 34, kMinimiseY = 13, kTopBandY = 4;
constexpr int kCloseFromRight = 12, kCloseY = 13, kCaptionHeight = 33;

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

std::string ArtifactPath(const std::string& name) {
  fs::path dir = fs::path(ORV_BIN_DIR).parent_path() / "test-artifacts";
  fs::create_directories(dir);
  return (dir / name).string();
}

int Count(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

size_t At(int x, int y) {
  return static_cast<size_t>(y) * static_cast<size_t>(kScreenW) + static_cast<size_t>(x);
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const ScreenRect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenH); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kScreenW); ++x) n += a[At(x, y)] != b[At(x, y)];
  return n;
}

int Painted(const std::vector<std::uint32_t>& screen, const ScreenRect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenH); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kScreenW); ++x) n += screen[At(x, y)] != 0;
  return n;
}

bool OnScreen(const ScreenRect& r) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= kScreenW && r.y + r.h <= kScreenH;
}

std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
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
    x = std::make_unique<XvfbServer>("1024x768x24");
    if (!x->Running()) GTEST_SKIP() << x->Why();
    if (Wm::kOpenbox) {
      wm = std::make_unique<Openbox>(x->Display());
      if (!wm->Running()) GTEST_SKIP() << wm->Why();
    }
    screen = std::make_unique<XScreen>(x->Display());
    ASSERT_TRUE(screen->Open());
    ASSERT_TRUE(screen->HasXTest());
    server = std::make_unique<CatalogueServer>();
    ASSERT_TRUE(server->Running());
    scratch.Install({"Orvane"}, {"Orvane", "skin", "Telqua", "Brevix"});
    WriteFile(scratch.program.File("Quenzo.ini"),
              "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server->DataBase() + "\n" +
                  Gb("广告制作内容访问路径") + "=" + server->ClipBase() + "\n");
    child = scratch.Start({"DISPLAY=" + x->Display(), "SDL_VIDEODRIVER=x11"});
    ASSERT_GT(child, 0);
  }

  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  std::string Shot(const char* what) const {
    return ArtifactPath(std::string("x11-desktop-") + Wm::kName + "-" + what + ".png");
  }

  // Polls until `found` gives a window, or the time is up.
  template <typename Find>
  XClient WaitFor(Find found, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
      XClient c = found();
      if (c.window != 0) return c;
      if (waitpid(child, nullptr, WNOHANG) == child) {
        child = -1;
        ADD_FAILURE() << "the program ended";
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
    XClient main = WaitFor([&] { return Largest(); }, 60);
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
        },
        20);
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
};

using WindowManagers = ::testing::Types<WithoutWindowManager, UnderOpenbox>;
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
    this->Click(main, kAdsTabX, kTabRowY);
    XClient dialog;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (dialog.window == 0 && Clock::now() < deadline) {
      this->Click(main, kMakeButton.x, kMakeButton.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      for (const XClient& c : screen.Clients())
        if (c.window != main.window && c.rect.w >= 500 && c.rect.h >= 300) dialog = c;
    }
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
