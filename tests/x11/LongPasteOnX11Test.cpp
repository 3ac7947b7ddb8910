// A paragraph of 3,200 Chinese characters without a line break, put on the X clipboard by another
// program and pasted with Ctrl+V into the production dialog's 关键字 box, once without a window
// manager and once under openbox: the program keeps running, the box shows the pasted text and
// its start after Home, and the dialog takes a click on its list afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "Xclip.h"

namespace {

using namespace x11desktop;

// From the production dialog's top-left corner: the 关键字 box and the list's first two rows.
struct Spot {
  int x, y;
};
constexpr Spot kKeywordBox{185, 132}, kFirstAd{167, 181}, kSecondAd{167, 199};
constexpr ScreenRect kKeywordArea{62, 124, 244, 20}, kListArea{12, 150, 700, 250};

ScreenRect On(const XClient& w, const ScreenRect& r) {
  return {w.rect.x + r.x, w.rect.y + r.y, r.w, r.h};
}

std::string Paragraph() {
  const std::string words = reinterpret_cast<const char*>(u8"欢迎光临本店优惠");  // 8 characters
  std::string out;
  for (int i = 0; i < 400; ++i) out += words;
  return out;
}

template <typename Wm>
class LongPasteOnX11 : public DesktopOnX11<Wm> {
 protected:
  // How the program ended, once it has.
  std::string ended;

  bool Alive() {
    int status = 0;
    if (this->child > 0 && waitpid(this->child, &status, WNOHANG) == this->child) {
      this->child = -1;
      ended = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                  : "exited with " + std::to_string(WEXITSTATUS(status));
    }
    return this->child > 0;
  }

  // The settled screen once `area` differs from `before`, or the last one when the program ended
  // or the time was up.
  std::vector<std::uint32_t> ChangedIn(const std::vector<std::uint32_t>& before, const ScreenRect& area) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::vector<std::uint32_t> now = this->screen->Grab();
    while (Alive() && Differing(before, now, area) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      now = this->screen->Grab();
    }
    return Alive() ? this->Settled() : now;
  }
};

TYPED_TEST_SUITE(LongPasteOnX11, WindowManagers, WmName);

TYPED_TEST(LongPasteOnX11, APastedParagraphLeavesTheProgramRunningAndAnswering) {
  XScreen& screen = *this->screen;
  ASSERT_EQ(system("command -v xclip >/dev/null"), 0) << "xclip is missing (scripts/deps)";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const XClient dialog = this->ProductionDialog(main);
  ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
  this->Settled();
  this->Click(dialog, kFirstAd.x, kFirstAd.y);
  this->Settled();

  const std::string paragraph = Paragraph();
  ASSERT_TRUE(x11test::XclipIn(this->x->Display(), paragraph));
  ASSERT_EQ(x11test::WaitForClipboard(this->x->Display(), paragraph).size(), paragraph.size());
  this->Click(dialog, kKeywordBox.x, kKeywordBox.y);
  std::vector<std::uint32_t> before = this->Settled();
  ASSERT_TRUE(screen.SavePng(before, this->Shot("paste-before")));

  const ScreenRect box = On(dialog, kKeywordArea);
  screen.Chord({"Control_L", "v"});
  std::vector<std::uint32_t> now = this->ChangedIn(before, box);
  ASSERT_TRUE(screen.SavePng(now, this->Shot("paste-end")));
  ASSERT_TRUE(this->Alive()) << "the program ended on the paste: " << this->ended;
  EXPECT_GT(Differing(before, now, box), 20) << "the box does not show the pasted text";

  // Home brings the start of the text into the box.
  before = now;
  screen.Key("Home");
  now = this->ChangedIn(before, box);
  ASSERT_TRUE(screen.SavePng(now, this->Shot("paste-start")));
  ASSERT_TRUE(this->Alive()) << "the program ended after Home: " << this->ended;
  EXPECT_GT(Differing(before, now, box), 20) << "the box did not repaint for Home";

  // The dialog still takes a click: the list's selection moves to the second row.
  before = now;
  this->Click(dialog, kSecondAd.x, kSecondAd.y);
  const ScreenRect list = On(dialog, kListArea);
  now = this->ChangedIn(before, list);
  ASSERT_TRUE(screen.SavePng(now, this->Shot("paste-click")));
  ASSERT_TRUE(this->Alive()) << "the program ended after the click: " << this->ended;
  EXPECT_GT(Differing(before, now, list), 100) << "the list took no click";
}

}  // namespace
