// The real program on a 1024x768 X desktop, without a window manager and under openbox: the user
// presses "添加音乐" and, as the file dialog opens, types the path of a song and Enter, without a click
// into the dialog; the dialog closes and the song is listed on the music page.
#include <unistd.h>

#include <string>
#include <system_error>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

// From the main window's top-left corner: the music page's "添加音乐", and its list's first rows.
constexpr Spot kAddMusic{60, 438};
constexpr ScreenRect kMusicRows{12, 330, 600, 40};

// The song lies where its path is typed without Shift: SDL takes a key let go and pressed again
// within two milliseconds, as synthetic keys come, for a key held down, and a Shift let go so stays
// down for the keys between.
template <typename Wm>
class FileDialogOnX11 : public DesktopOnX11<Wm> {
 protected:
  void BeforeStart() override {
    folder = "/tmp/orv-typed-" + std::to_string(getpid());
    fs::create_directories(folder);
    song = folder + "/song.mp3";
    made = cliptest::MakeMp3(song, 2.0, 44100, 2, "-b 128");
  }
  void TearDown() override {
    DesktopOnX11<Wm>::TearDown();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Lower-case letters, digits, '/', '.' and '-' typed key by key, as a keyboard gives them.
  void TypeKeys(const std::string& text) {
    for (char c : text) {
      const std::string name = c == '/' ? "slash" : c == '.' ? "period" : c == '-' ? "minus" : std::string(1, c);
      this->screen->Key(name.c_str());
    }
  }

  std::string folder, song;
  bool made = false;
};

TYPED_TEST_SUITE(FileDialogOnX11, WindowManagers, WmName);

TYPED_TEST(FileDialogOnX11, APathTypedAsTheDialogOpensAddsTheSong) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  this->Click(main, kMusicTabX, kTabRowY);
  const std::vector<std::uint32_t> page = this->Settled();
  const std::vector<unsigned long> known = this->Known();
  this->ClickAt(main, kAddMusic);
  const XClient dialog = this->NewWindow(known, 200);
  ASSERT_NE(dialog.window, 0u) << "no file dialog";
  ASSERT_TRUE(this->screen->SavePng(this->Settled(), this->Shot("file-dialog-opened")));
  // The user starts typing once the dialog has the keyboard, as it has when it shows.
  EXPECT_TRUE(testwait::Until([&] { return this->screen->Focus() == dialog.window; })) << "the dialog has no keyboard";

  this->TypeKeys(this->song);
  ASSERT_TRUE(this->screen->SavePng(this->Settled(), this->Shot("file-dialog-typed")));
  this->screen->Key("Return");
  const bool gone = this->Gone(dialog.window);
  ASSERT_TRUE(this->screen->SavePng(this->Settled(), this->Shot("file-dialog-entered")));
  ASSERT_TRUE(gone) << "Enter did not close the file dialog; " << this->Stack();

  // Listed once its scan has ended.
  const std::string list = this->scratch.program.File(kMusicListFile);
  std::vector<ClipRecord> listed;
  testwait::Until([&] {
    listed = cliptest::ReadClipList(list);
    return !listed.empty();
  });
  ASSERT_EQ(listed.size(), 1u) << "the song was not listed";
  EXPECT_EQ(std::string(listed[0].path), Gb(this->song.c_str()));
  const ScreenRect rows{main.rect.x + kMusicRows.x, main.rect.y + kMusicRows.y, kMusicRows.w, kMusicRows.h};
  const std::vector<std::uint32_t> now = this->ChangedFrom(page, rows, rows.w * rows.h / 50);
  ASSERT_TRUE(this->screen->SavePng(now, this->Shot("file-dialog-song-listed")));
  EXPECT_GT(Differing(page, now, rows), rows.w * rows.h / 50) << "the music list shows no new row";
}

}  // namespace
