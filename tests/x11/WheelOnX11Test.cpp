// The real program on a 1024x768 X desktop, without a window manager and under openbox: the wheel
// turned over the music list scrolls it while the focus stays on the page tabs, and turned back
// shows the rows as they were.
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

constexpr int kClips = 30;
// The music list's rows, from the main window's top-left corner.
constexpr ScreenRect kMusicRows{22, 335, 740, 75};
// The rows differ only in their numbers: a scroll changes a few dozen pixels.
constexpr int kMoved = 20;

template <typename Wm>
class WheelOnX11 : public DesktopOnX11<Wm> {
 protected:
  // The same short music listed thirty times, more than the list shows at once.
  void BeforeStart() override {
    const std::string music = this->scratch.home.File("music.mp3");
    if (!cliptest::MakeMp3(music, 2.0, 44100, 2, "-b 128")) return;
    std::vector<ClipRecord> clips;
    for (int i = 0; i < kClips; ++i) clips.push_back(ScanClipInto(this->scratch.program.Path(), music, i));
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kMusicListFile).c_str(), clips.data(), kClips));
    made = true;
  }

  ScreenRect Rows(const XClient& main) const {
    return {main.rect.x + kMusicRows.x, main.rect.y + kMusicRows.y, kMusicRows.w, kMusicRows.h};
  }

  bool made = false;
};

TYPED_TEST_SUITE(WheelOnX11, WindowManagers, WmName);

TYPED_TEST(WheelOnX11, TheWheelScrollsTheMusicListUnderThePointer) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  this->Click(main, kMusicTabX, kTabRowY);
  const std::vector<std::uint32_t> before = this->Settled();
  const ScreenRect rows = this->Rows(main);
  const int x = rows.x + rows.w / 2, y = rows.y + rows.h / 2;

  screen.Wheel(x, y, -1);
  const std::vector<std::uint32_t> down = this->ChangedFrom(before, rows, kMoved);
  ASSERT_TRUE(screen.SavePng(down, this->Shot("wheel-down")));
  EXPECT_GT(Differing(before, down, rows), kMoved) << "the rows did not move";

  screen.Wheel(x, y, 1);
  const std::vector<std::uint32_t> up = this->ChangedFrom(down, rows, kMoved);
  ASSERT_TRUE(screen.SavePng(up, this->Shot("wheel-up")));
  EXPECT_EQ(Differing(before, up, rows), 0) << "turned back, the list does not show its first rows";
}

}  // namespace
